"""Reference profile-likelihood intervals for tests/fit/kinetic_intervals_test.cpp,
computed with lmfit (MINPACK leastsq) and SciPy, independently of Delvorin's code.

The data are those of FittedDesign(NoiseKind::White, 17) in tests/fit/kinetic_intervals_test.cpp:
five 1:1 curves (ka 2e5, kd 4e-3, Rmax 50, C = 2.5 nM times 1, 2, 4, 8, 16, injection 0 to
120 s, samples 0..300 s), per curve one offset draw (unused for white noise), then per sample
one draw of a correlated part (unused) and 0.2 times one draw of white noise, from the
generator of tests/fit/kinetic_test_data.h. The fit shares ka, kd and Rmax over the curves.

A parameter's interval ends where chi-square, with that parameter held and the others
refitted, has risen by s^2 t^2, s^2 = chi-square / (N - 3), t the 97.5 % point of Student's
t with N - 3 degrees of freedom (scipy.stats.t): the likelihood-ratio form of the F test.
KD's profile holds kd = KD ka and refits ka and Rmax. The crossings are found by brentq.

Run from this folder with /usr/bin/python3 (Debian's python3-lmfit and python3-scipy); paste the printed
numbers into the test.
"""
import numpy as np
import lmfit
from scipy.optimize import brentq
from scipy.stats import t as student

from kinetic_fit_reference import Noise  # the generator of the tests

TIMES = np.arange(0.0, 301.0)
CONCS = [2.5e-9 * 2 ** k for k in range(5)]
TS, TE = 0.0, 120.0


def curve(c, ka, kd, rmax):
    k = c * ka + kd
    req = c * ka * rmax / k
    at_end = req * (1 - np.exp(-k * (TE - TS)))
    assoc = req * (1 - np.exp(-k * (TIMES - TS)))
    dissoc = at_end * np.exp(-kd * (TIMES - TE))
    return np.where(TIMES <= TS, 0.0, np.where(TIMES <= TE, assoc, dissoc))


def data(seed):
    noise = Noise(seed)
    ys = []
    for c in CONCS:
        y = curve(c, 2e5, 4e-3, 50.0).copy()
        noise.normal()  # the offset draw
        for i in range(len(y)):
            noise.normal()  # the correlated part's draw
            y[i] += 0.2 * noise.normal()
        ys.append(y)
    return ys


def residual(p, ys):
    if "KD" in p:
        ka, kd = p["ka"].value, p["KD"].value * p["ka"].value
    else:
        ka, kd = p["ka"].value, p["kd"].value
    return np.concatenate([y - curve(c, ka, kd, p["rmax"].value) for c, y in zip(CONCS, ys)])


def minimise(params, ys):
    r = lmfit.minimize(residual, params, args=(ys,), method="leastsq", xtol=1e-14, ftol=1e-14)
    return r


def main():
    ys = data(17)
    p = lmfit.Parameters()
    p.add("ka", 1.5e5, min=0)
    p.add("kd", 3e-3, min=0)
    p.add("rmax", 40.0, min=0)
    best = minimise(p, ys)
    chi_min, n = best.chisqr, best.ndata
    freedom = n - 3
    threshold = chi_min / freedom * student.ppf(0.975, freedom) ** 2
    print(f"chi-square {chi_min:.12e} points {n} threshold {threshold:.12e}")
    values = {k: best.params[k].value for k in ("ka", "kd", "rmax")}
    for k, v in values.items():
        print(f"  {k:5s} {v:.12e}  sd {best.params[k].stderr:.6e}")

    def rise(name, value, base):
        q = base.copy()
        q[name].set(value=value, vary=False)
        return minimise(q, ys).chisqr - chi_min - threshold

    for name in ("ka", "kd", "rmax"):
        sd = best.params[name].stderr
        v = values[name]
        low = brentq(lambda x: rise(name, x, best.params), v - 6 * sd, v, xtol=1e-12 * v)
        high = brentq(lambda x: rise(name, x, best.params), v, v + 6 * sd, xtol=1e-12 * v)
        print(f"  {name:5s} interval [{low:.10e}, {high:.10e}]")

    q = lmfit.Parameters()
    q.add("ka", values["ka"], min=0)
    q.add("KD", values["kd"] / values["ka"], min=0)
    q.add("rmax", values["rmax"], min=0)
    kd0 = values["kd"] / values["ka"]
    low = brentq(lambda x: rise("KD", x, q), kd0 * 0.8, kd0, xtol=1e-14 * kd0)
    high = brentq(lambda x: rise("KD", x, q), kd0, kd0 * 1.25, xtol=1e-14 * kd0)
    print(f"  KD    {kd0:.12e} interval [{low:.10e}, {high:.10e}]")


if __name__ == "__main__":
    main()
