"""The lmfit side of kinetic_fit_action_bench: fits every flow cell in the data file written
by the benchmark with the 1:1 model (2), the mass-transport model (3), the two-site model
(4) or the two-state model (5), one set of constants per analyte group, and prints its
figures as "key value..." lines.

The two new models are evaluated by closed forms written here in NumPy (no ODE solver):
two sites as the sum of two 1:1 responses, two states by the matrix exponential of the
linear 2x2 rate equations from their eigenvalues (Putzer's formula), during the injection
towards the steady state and after it from the state at the injection end. The
two-state fit keeps its constants at or above 0 with lmfit's bounds (below). A curve with
a free drift d adds d (t - ts) after the injection start.

Times are the CPU time of the calling thread (the machine may be shared); one run is the
fits of all flow cells of the file, from the same start values each time.

Data file:
  model M
  fit FC GROUPS                    then per group:
  start KM KA KD RMAX               (models 2 and 3)
  start KA KD RMAX KA2 KD2 RMAX2    (model 4)
  start KA KD KF KR RMAX            (model 5)
                                   then per curve of the flow cell:
  curve GROUP CONC TS TE N [DRIFT]   (DRIFT: the curve's own drift is free, from this value)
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
            fits[-1].setdefault("drifts", []).append(float(words[6]) if len(words) > 6 else None)
    for fit in fits:
        curves = fit["curves"]
        fit["curve"] = np.concatenate([np.full(len(c[4]), i) for i, c in enumerate(curves)])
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


NAMES = {
    2: ["ka", "kd", "rmax"],
    3: ["km", "ka", "kd", "rmax"],
    4: ["ka", "kd", "rmax", "ka2", "kd2", "rmax2"],
    5: ["ka", "kd", "kf", "kr", "rmax"],
}


def per_point(fit, p, name, groups):
    return np.array([p["%s%d" % (name, i)].value for i in range(groups)])[fit["group"]]


def one_to_one(c, t, ts, te, ka, kd, rmax):
    """The 1:1 response of each point; 0 where the constants bind nothing."""
    k = c * ka + kd
    binds = (k > 0) & (ka >= 0) & (rmax >= 0)
    bound = c * ka * rmax / np.where(binds, k, 1.0)
    re = bound * (1 - np.exp(-k * (te - ts)))
    out = np.where((t > ts) & (t <= te), bound * (1 - np.exp(-k * (t - ts))), 0.0)
    out = np.where(t > te, re * np.exp(-kd * (t - te)), out)
    return np.where(binds, out, 0.0)


def expm_2x2(m00, m01, m10, m11, tau):
    """e^(M tau) elementwise for real-spectrum 2x2 matrices M, from the eigenvalues:
    e^(M tau) = a I + b M with b = (e^(l1 tau) - e^(l2 tau)) / (l1 - l2) and
    a = e^(l1 tau) - l1 b (the divided difference taken at the mean where they meet)."""
    half = 0.5 * (m00 + m11)
    root = np.sqrt(np.maximum(0.25 * (m00 - m11) ** 2 + m01 * m10, 0.0))
    l1, l2 = half + root, half - root
    e1, e2 = np.exp(l1 * tau), np.exp(l2 * tau)
    close = root * np.abs(tau) < 1e-6
    b = np.where(close, tau * np.exp(half * tau), (e1 - e2) / np.where(close, 1.0, l1 - l2))
    a = e1 - l1 * b
    return a + b * m00, b * m01, b * m10, a + b * m11


def two_state(c, t, ts, te, ka, kd, kf, kr, rmax):
    """R = AL + AL* of the induced-fit rate equations, nothing bound at ts."""
    binds = (c > 0) & (ka > 0) & (rmax > 0) & (kd >= 0) & (kf >= 0) & (kr >= 0)
    q = ka * c * rmax
    m00, m01, m10, m11 = -(ka * c + kd + kf), kr - ka * c, kf, -kr
    det = m00 * m11 - m01 * m10
    det = np.where(det > 0, det, 1.0)
    # The steady state of the injection, -M^-1 (q, 0).
    s0, s1 = -q * m11 / det, q * m10 / det

    def during(tau):
        e00, e01, e10, e11 = expm_2x2(m00, m01, m10, m11, tau)
        return s0 - (e00 * s0 + e01 * s1), s1 - (e10 * s0 + e11 * s1)

    al, als = during(np.clip(t, ts, te) - ts)
    ale, alse = during(te - ts)
    f00, f01, f10, f11 = expm_2x2(-(kd + kf), kr, kf, -kr, np.maximum(t - te, 0.0))
    after = f00 * ale + f01 * alse + f10 * ale + f11 * alse
    out = np.where(t > te, after, np.where(t > ts, al + als, 0.0))
    return np.where(binds, out, 0.0)


def model_values(fit, model, p, groups):
    """The model at every point; where a constant is not positive, 0 (the bulk jump is 0);
    each curve's free drift added after the injection start."""
    with np.errstate(all="ignore"):
        values = model_or_fallback(fit, model, p, groups)
    drifts = fit.get("drifts", [])
    if any(d is not None for d in drifts):
        rate = np.array([p["drift%d" % i].value if d is not None else 0.0
                         for i, d in enumerate(drifts)])[fit["curve"]]
        t, ts = fit["t"], fit["ts"]
        values = values + np.where(t > ts, rate * (t - ts), 0.0)
    return values


def model_or_fallback(fit, model, p, groups):
    c, t, ts, te = fit["conc"], fit["t"], fit["ts"], fit["te"]
    g = fit["group"]
    v = {name: per_point(fit, p, name, groups) for name in NAMES[model]}
    if model == 4:
        return (one_to_one(c, t, ts, te, v["ka"], v["kd"], v["rmax"]) +
                one_to_one(c, t, ts, te, v["ka2"], v["kd2"], v["rmax2"]))
    if model == 5:
        return two_state(c, t, ts, te, v["ka"], v["kd"], v["kf"], v["kr"], v["rmax"])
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
    # The two-state model's constants are kept at or above 0 (lmfit's bounds), as the
    # program keeps its rates and capacities. Unbounded, from the model's Estimate, MINPACK
    # ends with kr at about 0 and chi-square 1.31e7 (the start's 1.35e7; the minimum is
    # 1,553), where the model's value is 0 for any constant below 0.
    low = 0.0 if model == 5 else -np.inf
    for i, start in enumerate(fit["starts"]):
        values = start[1:] if model == 2 else start
        for name, value in zip(NAMES[model], values):
            params.add("%s%d" % (name, i), value=value, min=low)
    for i, drift in enumerate(fit.get("drifts", [])):
        if drift is not None:
            params.add("drift%d" % i, value=drift)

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
            names = ["%s%d" % (name, i) for name in NAMES[model]]
            print("group %d %d" % (fit["fc"], i),
                  " ".join(repr(result.params[n].value) for n in names))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3)
