"""The scale benchmark's job in plain NumPy, pandas and lmfit (bench/scale_bench.cpp runs it).

Reads the titled pair table that bench/scale_run.h writes and does what the batch job does
with the benchmark's settings: each curve zeroed on its -50..-5 s baseline, aligned on its
injection start (the steepest rise within -10..10 s), flow cell 1 of its cycle subtracted
(interpolated at the curve's times), the closest blank cycle of its flow cell subtracted, the
bound response averaged over 100..115 s, a 1:1 steady-state isotherm fitted per flow cell,
and one global 1:1 kinetic model ("ka kd": ka, kd and Rmax shared by every curve of the flow
cell, the injection from 0 to 120 s) fitted per flow cell with lmfit's Levenberg-Marquardt.

Usage: /usr/bin/python3 scale_lmfit.py DATA.txt SUMMARY.txt
"""
import re
import sys
import time

import lmfit
import numpy as np
import pandas as pd

STOCK = 1e-6          # mol/l at dilution position 1, halved at each position
INJECTION_END = 120.0


def place_of(cycle):
    """Dilution position of a cycle: 0 for a blank (every ninth), else 1..8."""
    return (cycle - 1) % 9


def read_run(path):
    frame = pd.read_csv(path, sep="\t")
    titles = list(frame.columns[0::2])
    fc = np.array([int(re.search(r"Fc=(\d+)", t).group(1)) for t in titles])
    cycle = np.array([int(re.search(r"- (\d+)_X$", t).group(1)) for t in titles])
    values = frame.to_numpy(dtype=np.float64)
    del frame
    x = np.ascontiguousarray(values[:, 0::2].T)
    y = np.ascontiguousarray(values[:, 1::2].T)
    return fc, cycle, x, y


def window_mean(x, y, start, stop):
    inside = (x >= start) & (x <= stop)
    return np.where(inside, y, 0.0).sum(axis=1) / np.maximum(inside.sum(axis=1), 1)


def align(x, y):
    """Moves each curve's time axis so that its injection (steepest rise) starts at 0."""
    inside = (x[:, 1:] >= -10.0) & (x[:, 1:] <= 10.0)
    rise = np.where(inside, np.diff(y, axis=1), -np.inf)
    j = np.argmax(rise, axis=1)
    rows = np.arange(x.shape[0])
    x -= (0.5 * (x[rows, j] + x[rows, j + 1]))[:, None]


def subtract_references(fc, cycle, x, y):
    reference = {c: i for i, c in enumerate(cycle) if fc[i] == 1}
    keep = fc > 1
    for i in np.nonzero(keep)[0]:
        r = reference[cycle[i]]
        y[i] -= np.interp(x[i], x[r], y[r])
    return keep


def subtract_blanks(fc, cycle, x, y):
    blanks = {}
    for i in range(len(fc)):
        if place_of(cycle[i]) == 0:
            blanks.setdefault(fc[i], []).append(i)
    sample = np.array([place_of(c) > 0 for c in cycle])
    out = y.copy()
    for i in np.nonzero(sample)[0]:
        candidates = blanks.get(fc[i], [])
        if not candidates:
            continue
        b = min(candidates, key=lambda k: (abs(cycle[k] - cycle[i]), cycle[k]))
        out[i] -= np.interp(x[i], x[b], y[b])
    return out, sample


def fit_affinity(conc, bound):
    def residual(p):
        return p["rmax"] * conc / (conc + p["kd"]) - bound

    params = lmfit.Parameters()
    params.add("rmax", value=max(bound.max(), 1e-9) * 1.2)
    params.add("kd", value=float(np.median(conc)), min=0.0)
    return lmfit.minimize(residual, params, method="leastsq")


def fit_kinetics(conc, t, r):
    """One ka, kd and Rmax for every curve (rows of t and r) of a flow cell."""
    c = conc[:, None]
    during = t < INJECTION_END

    def model(p):
        ka, kd, rmax = p["ka"].value, p["kd"].value, p["rmax"].value
        kobs = ka * c + kd
        req = rmax * ka * c / kobs
        rise = req * (1.0 - np.exp(-kobs * np.minimum(t, INJECTION_END)))
        fall = np.exp(-kd * np.maximum(t - INJECTION_END, 0.0))
        return np.where(during, rise, rise * fall)

    def residual(p):
        return (model(p) - r).ravel()

    params = lmfit.Parameters()
    params.add("ka", value=5e4, min=0.0)
    params.add("kd", value=5e-3, min=0.0)
    params.add("rmax", value=max(float(r.max()), 1e-9))
    return lmfit.minimize(residual, params, method="leastsq")


def main(path, summary_path):
    start = time.perf_counter()
    fc, cycle, x, y = read_run(path)
    read = time.perf_counter() - start

    y -= window_mean(x, y, -50.0, -5.0)[:, None]
    align(x, y)
    subtract_references(fc, cycle, x, y)
    y, sample = subtract_blanks(fc, cycle, x, y)
    bound = window_mean(x, y, 100.0, 115.0)
    conc = np.array([STOCK / 2.0 ** (place_of(c) - 1) if place_of(c) else 0.0 for c in cycle])

    fits = []
    for cell in sorted(set(fc[fc > 1])):
        rows = np.nonzero((fc == cell) & sample)[0]
        affinity = fit_affinity(conc[rows], bound[rows])
        # The fitting window: the injection and the dissociation, on each curve's own times.
        inside = (x[rows[0]] >= 0.0) & (x[rows[0]] <= 240.0)
        t = x[rows][:, inside]
        kinetics = fit_kinetics(conc[rows], t, y[rows][:, inside])
        fits.append(
            "fc%d KD %.4g, ka %.4g kd %.4g Rmax %.4g (%d evaluations)"
            % (cell, affinity.params["kd"].value, kinetics.params["ka"].value,
               kinetics.params["kd"].value, kinetics.params["rmax"].value, kinetics.nfev))
    total = time.perf_counter() - start
    with open(summary_path, "w") as out:
        out.write("read %.2f s, whole job %.2f s; %s\n" % (read, total, "; ".join(fits)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
