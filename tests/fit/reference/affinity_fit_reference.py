"""Reference minima for the affinity fit tests, computed with SciPy's least_squares
(MINPACK's Levenberg-Marquardt), independently of Delvorin's code.

The bound responses are built here: for each injection n responses (one per second of the
averaging window) around the isotherm, with a per-injection offset and per-response noise
from a 64-bit linear congruential generator, and summarised as count, sum and sum of
squares, which the test file holds as printed. The fit minimises the sum over the
individual responses; its standard deviations are sqrt(diag((J'J)^-1) chi2 / (N - k)), with J
the central-difference Jacobian at the minimum and N the number of responses; the sds
between injections are the same fit's read from the window means alone, sqrt(diag((J'J)^-1)
s_b^2) with s_b^2 = sum n (mean - model)^2 / (M - k) over the M windows (never below the
responses' own). Run with /usr/bin/python3 and paste the printed numbers.
"""
import numpy as np
from scipy.optimize import least_squares

MASK = (1 << 64) - 1


class Noise:
    def __init__(self, seed):
        self.state = seed

    def uniform(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 11) * 2.0 ** -53

    def normal(self):
        return sum(self.uniform() for _ in range(12)) - 6.0


def responses(seed, points, n, offset_sd, noise_sd):
    """points: list of (analyte, concentration, true response)."""
    rnd = Noise(seed)
    out = []
    for analyte, c, r in points:
        offset = offset_sd * rnd.normal()
        values = [r + offset + noise_sd * rnd.normal() for _ in range(n)]
        out.append((analyte, c, float(n), sum(values), sum(v * v for v in values)))
    return out


def fit(data, model, p0, names):
    n = np.array([d[2] for d in data])
    mean = np.array([d[3] / d[2] for d in data])
    scatter = sum(d[4] - d[3] * d[3] / d[2] for d in data)
    res = lambda p: np.sqrt(n) * (mean - model(p, data))
    # Every parameter divided by its start, so that KDs of 1e-8 M and Rmax values of 100 RU
    # are of one size for the minimiser.
    scale = np.abs(np.array(p0))
    scaled = lambda q: res(q * scale)
    sol = least_squares(scaled, np.ones(len(p0)), method="lm", xtol=1e-15, ftol=1e-15,
                        gtol=1e-15, max_nfev=100000)
    sol.x = sol.x * scale
    sol.fun = res(sol.x)
    chi2 = scatter + np.sum(sol.fun ** 2)
    h = np.abs(sol.x) * 1e-6
    j = np.array([(res(sol.x + np.eye(len(p0))[i] * h[i]) - res(sol.x - np.eye(len(p0))[i] * h[i])) / (2 * h[i]) for i in range(len(p0))]).T
    cov = np.linalg.inv(j.T @ j)
    dof = n.sum() - len(p0)
    sd = np.sqrt(np.diag(cov) * chi2 / dof)
    # The same fit read as one observation per injection (the window means, weighted by
    # their counts), at M - k degrees of freedom: the sds that the scatter between the
    # injections gives, never below those of the responses' own noise.
    between = np.sum(sol.fun ** 2) / (len(data) - len(p0))
    sd_between = np.sqrt(np.diag(cov) * max(between, chi2 / dof))
    for name, v, s, b in zip(names, sol.x, sd, sd_between):
        print(f"  {name} = {v:.10e}  sd {s:.10e}  sd between injections {b:.10e}")
    print(f"  chi2 = {chi2:.10e}")


def show(data):
    for a, c, n, s, q in data:
        print(f"    {{{a}, {n:.0f}, {s!r}, {q!r}, {c!r}}},")


def one_site():
    kd, rmax = 25e-9, 80.0
    concs = [6.25e-9 * 2 ** i for i in range(7)] + [50e-9]
    pts = [(1, c, rmax * c / (c + kd)) for c in concs]
    data = responses(11, pts, 19, 0.6, 0.12)
    print("one site")
    show(data)
    model = lambda p, d: np.array([p[1] * x[1] / (x[1] + p[0]) for x in d])
    fit(data, model, [30e-9, 70.0], ["KD", "Rmax"])


def two_site():
    k1, r1, k2, r2 = 5e-9, 40.0, 500e-9, 60.0
    concs = [0.5e-9 * 2.5 ** i for i in range(11)]
    pts = [(1, c, r1 * c / (c + k1) + r2 * c / (c + k2)) for c in concs]
    data = responses(23, pts, 15, 0.4, 0.12)
    print("two sites")
    show(data)
    model = lambda p, d: np.array(
        [p[1] * x[1] / (x[1] + p[0]) + p[3] * x[1] / (x[1] + p[2]) for x in d])
    fit(data, model, [2e-9, 30.0, 1e-6, 30.0], ["KD1", "Rmax1", "KD2", "Rmax2"])


def shared_rmax():
    rmax = 100.0
    kds = {1: 25e-9, 2: 200e-9}
    pts = []
    for a, kd in kds.items():
        for i in range(6):
            c = 10e-9 * 2 ** i
            pts.append((a, c, rmax * c / (c + kd)))
    data = responses(5, pts, 10, 0.5, 0.15)
    print("shared Rmax")
    show(data)

    def model(p, d):
        kd = {1: p[1], 2: p[2]}
        return np.array([p[0] * x[1] / (x[1] + kd[x[0]]) for x in d])

    fit(data, model, [80.0, 20e-9, 150e-9], ["Rmax", "KD(1)", "KD(2)"])


one_site()
two_site()
shared_rmax()
