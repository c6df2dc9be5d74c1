"""The lmfit side of kinetic_fit_action_bench: fits every flow cell in the data file written
by the benchmark with the 1:1 model (2) or the mass-transport model (3), one set of
constants per analyte group, and prints its figures as "key value..." lines.

Times are the CPU time of the calling thread (the machine may be shared); one run is the
fits of all flow cells of the file, from the same start values each time.

Data file:
  model M
  fit FC GROUPS                    then per group:
  start KM KA KD RMAX
                                   then per curve of the flow cell:
  curve GROUP CONC TS TE N
  t1 ... tN                        (the points of the fitting window, t >= ts)
  y1 ... yN
"""
import sys
import time

import lmfit
import numpy as np
from scipy.special import lambertw


def read(path):
    fits, model = [], 2
    with open(path) as f:
        lines = iter(f.read().splitlines())
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "model":
            model = int(words[1])
        elif words[0] == "fit":
            fits.append({"fc": int(words[1]), "starts": [], "curves": []})
        elif words[0] == "start":
            fits[-1]["starts"].append(list(map(float, words[1:])))
        elif words[0] == "curve":
            group, conc, ts, te = int(words[1]), float(words[2]), float(words[3]), float(words[4])
            t = np.array(next(lines).split(), dtype=float)
            y = np.array(next(lines).split(), dtype=float)
            fits[-1]["curves"].append((group, conc, ts, te, t, y))
    for fit in fits:
        curves = fit["curves"]
        fit["group"] = np.concatenate([np.full(len(c[4]), c[0]) for c in curves])
        fit["conc"] = np.concatenate([np.full(len(c[4]), c[1]) for c in curves])
        fit["ts"] = np.concatenate([np.full(len(c[4]), c[2]) for c in curves])
        fit["te"] = np.concatenate([np.full(len(c[4]), c[3]) for c in curves])
        fit["t"] = np.concatenate([c[4] for c in curves])
        fit["y"] = np.concatenate([c[5] for c in curves])
    return model, fits


def lambert_w_of_exp(l):
    """W(e^l), elementwise: the root of w + ln w = l by Halley's iteration, finite where e^l
    overflows."""
    l = np.where(np.isfinite(l), l, 0.0)
    w = np.where(l < 1, np.exp(np.minimum(l, 1)), l - np.log(np.maximum(l, 1)))
    for _ in range(50):
        g = w + np.log(w) - l
        g1 = 1 + 1 / w
        step = g / (g1 + g / (2 * w * w * g1))
        w = w - step
        if np.all(np.abs(step) <= 1e-15 * np.abs(w)):
            break
    return w


def model_values(fit, model, p, groups):
    """The model at every point; where a constant is not positive, 0 (the bulk jump is 0)."""
    with np.errstate(all="ignore"):
        return model_or_fallback(fit, model, p, groups)


def model_or_fallback(fit, model, p, groups):
    c, t, ts, te = fit["conc"], fit["t"], fit["ts"], fit["te"]
    g = fit["group"]
    ka = np.array([p["ka%d" % i].value for i in range(groups)])[g]
    kd = np.array([p["kd%d" % i].value for i in range(groups)])[g]
    rmax = np.array([p["rmax%d" % i].value for i in range(groups)])[g]
    k = c * ka + kd
    assoc_phase = (t > ts) & (t <= te)
    dissoc_phase = t > te
    if model == 2:
        binds = (k > 0) & (ka > 0) & (rmax > 0)
        bound = c * ka * rmax / k
        re = bound * (1 - np.exp(-k * (te - ts)))
        out = np.where(assoc_phase, bound * (1 - np.exp(-k * (t - ts))), 0.0)
        out = np.where(dissoc_phase, re * np.exp(-kd * (t - te)), out)
        return np.where(binds, out, 0.0)
    km = np.array([p["km%d" % i].value for i in range(groups)])[g]
    binds = (k > 0) & (ka > 0) & (km > 0) & (rmax > 0)
    d = k * km + ka * kd * rmax
    alpha = c * ka * ka * rmax / d
    beta = k * k * km / d
    gg = ka * rmax + km
    gamma_kd = km / gg * kd
    delta = gg / ka
    scale = rmax * c * ka / k
    log_alpha = np.log(alpha)
    re = scale * (1 - lambert_w_of_exp(log_alpha + alpha - beta * (te - ts)) / alpha)
    assoc = scale * (1 - lambert_w_of_exp(log_alpha + alpha - beta * (t - ts)) / alpha)
    q = re / delta
    dissoc = -delta * lambertw(-q * np.exp(-(gamma_kd * (t - te) + q))).real
    out = np.where(dissoc_phase, dissoc, np.where(assoc_phase, assoc, 0.0))
    return np.where(binds, out, 0.0)


def fit_once(fit, model):
    params = lmfit.Parameters()
    groups = len(fit["starts"])
    for i, (km, ka, kd, rmax) in enumerate(fit["starts"]):
        if model == 3:
            params.add("km%d" % i, value=km)
        params.add("ka%d" % i, value=ka)
        params.add("kd%d" % i, value=kd)
        params.add("rmax%d" % i, value=rmax)

    def residual(p):
        return fit["y"] - model_values(fit, model, p, groups)

    return lmfit.minimize(residual, params, method="leastsq")


def main(path, repeats):
    model, fits = read(path)
    times = []
    for _ in range(repeats):
        start = time.thread_time()
        results = [fit_once(fit, model) for fit in fits]
        times.append(time.thread_time() - start)
    times.sort()
    print("lmfit", lmfit.__version__)
    print("median_seconds", times[len(times) // 2])
    print("min_seconds", times[0])
    print("chisqr", repr(sum(r.chisqr for r in results)))
    print("nfev", sum(r.nfev for r in results))
    for fit, result in zip(fits, results):
        for i in range(len(fit["starts"])):
            names = (["km%d" % i] if model == 3 else []) + ["ka%d" % i, "kd%d" % i, "rmax%d" % i]
            print("group %d %d" % (fit["fc"], i),
                  " ".join(repr(result.params[n].value) for n in names))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3)
