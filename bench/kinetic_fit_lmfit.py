"""The lmfit side of kinetic_fit_bench: fits the global 1:1 model to the curves in the data
file written by the benchmark and prints its figures as "key value" lines.

Times are the CPU time of the calling thread (the machine may be shared).

Data file: a line "ts te ka kd rmax" (injection times and start values), then one line per
curve: the concentration followed by its responses; a last line holds the times.
"""
import sys
import time

import lmfit
import numpy as np


def main(path, repeats):
    with open(path) as f:
        rows = [list(map(float, line.split())) for line in f if line.strip()]
    ts, te, ka0, kd0, rmax0 = rows[0]
    t = np.array(rows[-1])
    curves = rows[1:-1]
    conc = np.array([c[0] for c in curves])[:, None]
    y = np.array([c[1:] for c in curves])

    def residual(p):
        ka, kd, rmax = p["ka"].value, p["kd"].value, p["rmax"].value
        k = conc * ka + kd
        plateau = conc * ka * rmax / k
        assoc = plateau * (1 - np.exp(-k * (t - ts)))
        dissoc = plateau * (1 - np.exp(-k * (te - ts))) * np.exp(-kd * (t - te))
        model = np.where(t <= ts, 0.0, np.where(t <= te, assoc, dissoc))
        return (y - model).ravel()

    times = []
    for _ in range(repeats):
        params = lmfit.Parameters()
        params.add("ka", value=ka0)
        params.add("kd", value=kd0)
        params.add("rmax", value=rmax0)
        start = time.thread_time()
        result = lmfit.minimize(residual, params, method="leastsq")
        times.append(time.thread_time() - start)
    times.sort()
    print("lmfit", lmfit.__version__)
    print("median_seconds", times[len(times) // 2])
    print("min_seconds", times[0])
    print("nfev", result.nfev)
    print("chisqr", repr(result.chisqr))
    for name in ("ka", "kd", "rmax"):
        p = result.params[name]
        print(name, repr(p.value), repr(p.stderr))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 20)
