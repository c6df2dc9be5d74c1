"""Reference minima for the kinetic fit tests, computed with lmfit (MINPACK leastsq) and
SciPy's Lambert W, independently of Delvorin's code.

The simulated data are built exactly as in tests/fit/kinetic_test_data.h: a 64-bit linear
congruential generator drives the noise (sum of twelve uniforms minus six), the 1:1 curves
are the closed form, the mass-transport curves a fourth-order Runge-Kutta integration of
the rate equation. Run with /usr/bin/python3 (Debian's python3-lmfit and python3-scipy)
and paste the printed numbers into the tests (tests/fit/kinetic_recovery_test.cpp).
"""
import math

import lmfit
import numpy as np
from scipy.special import lambertw

MASK = (1 << 64) - 1


class Noise:
    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 11) * 2.0 ** -53

    def normal(self):
        s = 0.0
        for _ in range(12):
            s += self.uniform()
        return s - 6.0


CONCS = [2.5e-9 * 2 ** i for i in range(5)]
TIMES = [float(t) for t in range(301)]
TS, TE = 0.0, 120.0  # the injection; set_injection moves it


def set_injection(ts, te):
    global TS, TE
    TS, TE = ts, te


def binding_curve(c, ka, kd, rmax):
    k = c * ka + kd
    re = c * ka * rmax * (1 - math.exp(-k * (TE - TS))) / k
    out = []
    for t in TIMES:
        if t <= TS:
            out.append(0.0)
        elif t <= TE:
            out.append(c * ka * rmax * (1 - math.exp(-k * (t - TS))) / k)
        else:
            out.append(re * math.exp(-kd * (t - TE)))
    return out


def transport_rate(r, c, km, ka, kd, rmax):
    free = rmax - r
    return km * (c * ka * free - kd * r) / (km + ka * free)


def transport_curve(c, km, ka, kd, rmax, substeps=100):
    out, r, t = [], 0.0, TS
    h = 1.0 / substeps
    for sample in TIMES:
        if sample <= TS:
            out.append(0.0)
            continue
        while t < sample - 1e-9:
            cc = c if t < TE - 1e-9 else 0.0
            k1 = transport_rate(r, cc, km, ka, kd, rmax)
            k2 = transport_rate(r + 0.5 * h * k1, cc, km, ka, kd, rmax)
            k3 = transport_rate(r + 0.5 * h * k2, cc, km, ka, kd, rmax)
            k4 = transport_rate(r + h * k3, cc, km, ka, kd, rmax)
            r += h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
            t += h
        out.append(r)
    return out


def simulate(curve_of, seed, sigma):
    noise = Noise(seed)
    return [[v + sigma * noise.normal() for v in curve_of(c)] for c in CONCS]


def model_binding(p, c):
    ka, kd, rmax = p["ka"].value, p["kd"].value, p["rmax"].value
    t = np.array(TIMES)
    k = c * ka + kd
    re = c * ka * rmax * (1 - np.exp(-k * (TE - TS))) / k
    assoc = c * ka * rmax * (1 - np.exp(-k * (t - TS))) / k
    dissoc = re * np.exp(-kd * (t - TE))
    return np.where(t <= TS, 0.0, np.where(t <= TE, assoc, dissoc))


def model_transport(p, c):
    km, ka, kd, rmax = (p[n].value for n in ("km", "ka", "kd", "rmax"))
    t = np.array(TIMES)
    k = c * ka + kd
    f = c * ka / k
    d = k * km + ka * kd * rmax
    alpha = c * ka * ka * rmax / d
    beta = k * k * km / d
    g = ka * rmax + km
    gamma, delta = km / g, g / ka
    tau = np.clip(t - TS, 0, TE - TS)
    assoc = rmax * f * (1 - lambertw(alpha * np.exp(alpha - beta * tau)).real / alpha)
    re = rmax * f * (1 - lambertw(alpha * np.exp(alpha - beta * (TE - TS))).real / alpha)
    q = re / delta
    after = np.clip(t - TE, 0, None)
    dissoc = -delta * lambertw(-q * np.exp(-(gamma * kd * after + q))).real
    return np.where(t <= TS, 0.0, np.where(t <= TE, assoc, dissoc))


def fit(model, data, start):
    """Fits the points that enter the engine's chi-square: t >= TS (the fitting window of
    models 2 and 3)."""
    params = lmfit.Parameters()
    for name, value in start.items():
        params.add(name, value=value)
    window = np.array(TIMES) >= TS

    def residual(p):
        return np.concatenate([(np.array(y) - model(p, c))[window] for c, y in zip(CONCS, data)])

    result = lmfit.minimize(residual, params, method="leastsq", xtol=1e-12, ftol=1e-12)
    print(f"  chi-square {result.chisqr:.12e}  points {result.ndata}")
    for name in start:
        p = result.params[name]
        print(f"  {name:5s} {p.value:.12e}  sd {p.stderr:.6e}")
    print(f"  ka-kd correlation {result.params['ka'].correl['kd']:.6f}")


if __name__ == "__main__":
    for seed in (12345, 2024, 31337):
        print(f"1:1 binding (seed {seed}, sd 0.4)")
        data = simulate(lambda c: binding_curve(c, 2e5, 2e-3, 80.0), seed, 0.4)
        fit(model_binding, data, {"ka": 1e5, "kd": 1e-3, "rmax": 50.0})
    for seed in (777, 4242, 9001):
        print(f"mass transport (seed {seed}, sd 0.4)")
        data = simulate(lambda c: transport_curve(c, 1e7, 2e5, 2e-3, 80.0), seed, 0.4)
        fit(model_transport, data, {"km": 2e7, "ka": 1e5, "kd": 1e-3, "rmax": 60.0})
    # The injection from 90 to 210 s: the 90 points before it lie outside the fitting window,
    # and lmfit's standard errors count only the points it fits.
    set_injection(90.0, 210.0)
    print("1:1 binding, injection 90 to 210 s (seed 555, sd 0.4)")
    data = simulate(lambda c: binding_curve(c, 2e5, 2e-3, 80.0), 555, 0.4)
    fit(model_binding, data, {"ka": 1e5, "kd": 1e-3, "rmax": 50.0})
