#!/usr/bin/python3
"""Reference responses of the two-state (induced fit) model by numerical integration.

Integrates the rate equations
    d[AL]/dt  = ka C (Rmax - AL - AL*) - kd AL - kf AL + kr AL*
    d[AL*]/dt = kf AL - kr AL*
with SciPy's solve_ivp (Radau, the exact Jacobian, rtol 1e-13), from nothing bound at ts
with concentration C up to te, then with C = 0 from the state at te, and prints
R = AL + AL* at the listed times as C++ table rows for tests/fit/two_state_model_test.cpp.
Each case is integrated a second time with rtol 1e-11; the largest relative difference
between the two runs is printed as a comment, an estimate of the reference's own error.

Run: /usr/bin/python3 tools/reference/two_state_reference.py
"""
import numpy as np
from scipy.integrate import solve_ivp

# name, C (M), ka (1/(M s)), kd, kf, kr (1/s), Rmax (RU), ts, te (s), times (s)
CASES = [
    ("peer simulation", 1e-6, 1e5, 0.01, 1.0, 10.0, 5.0, 0.0, 300.0,
     [1e-3, 0.5, 3, 30, 300, 300.5, 310, 600, 900]),
    ("slow change", 1e-7, 1e6, 1e-3, 1e-2, 1e-3, 100.0, 100.0, 400.0,
     [100.001, 101, 150, 400, 401, 800, 1500]),
    ("eigenvalues meet during the injection", 1e-8, 1e5, 1e-3, 0.0, 2e-3, 50.0, 0.0, 600.0,
     [1, 60, 600, 700, 2000]),
    ("eigenvalues nearly meet during the injection", 1e-8, 1e5, 1e-3, 1e-9, 2e-3 - 1e-9, 50.0,
     0.0, 600.0, [1, 60, 600, 700, 2000]),
    ("eigenvalues nearly meet after the injection", 1e-7, 1e5, 2e-3, 1e-9, 2e-3 - 1e-9, 50.0,
     0.0, 300.0, [10, 300, 301, 1000, 3000]),
    ("ratio 1e8 during the injection", 1e-6, 1e9, 1e-5, 1e-5, 1e-5, 20.0, 0.0, 200.0,
     [1e-4, 1e-2, 1, 200, 201, 5000]),
    ("fast change", 1e-5, 1e4, 0.1, 1e3, 1e2, 30.0, 5.0, 65.0,
     [5.0001, 5.01, 6, 65, 65.001, 66, 100]),
    ("very slow", 1e-6, 1e3, 1e-6, 1e-5, 1e-4, 1000.0, 0.0, 5000.0,
     [1, 500, 5000, 10000, 100000]),
    ("irreversible change", 1e-7, 2e5, 5e-3, 1e-2, 0.0, 80.0, 0.0, 300.0,
     [1, 100, 300, 400, 2000]),
    ("no dissociation", 1e-7, 1e5, 0.0, 5e-2, 2e-2, 60.0, 0.0, 300.0,
     [1, 100, 300, 400, 2000]),
    ("ratio 1e8 after the injection", 1e-6, 1e7, 1e2, 1e-6, 1e-6, 40.0, 0.0, 100.0,
     [1e-3, 1, 100, 100.001, 100.1, 5000]),
]


def integrate(c, ka, kd, kf, kr, rmax, t0, t1, y0, times, rtol):
    def rhs(_, y):
        al, als = y
        return [ka * c * (rmax - al - als) - kd * al - kf * al + kr * als, kf * al - kr * als]

    jac = np.array([[-ka * c - kd - kf, -ka * c + kr], [kf, -kr]])
    sol = solve_ivp(rhs, (t0, t1), y0, method="Radau", jac=lambda *_: jac, rtol=rtol,
                    atol=1e-30, dense_output=True)
    assert sol.success, sol.message
    return sol


def responses(case, rtol):
    _, c, ka, kd, kf, kr, rmax, ts, te, times = case
    end = max(times)
    on = integrate(c, ka, kd, kf, kr, rmax, ts, te, [0.0, 0.0], times, rtol)
    state_end = on.sol(te)
    off = integrate(0.0, ka, kd, kf, kr, rmax, te, end, state_end, times, rtol) if end > te else None
    out = []
    for t in times:
        y = on.sol(t) if t <= te else off.sol(t)
        out.append(y[0] + y[1])
    return out


def main():
    print("// Made by tools/reference/two_state_reference.py (SciPy solve_ivp, Radau, rtol 1e-13).")
    for i, case in enumerate(CASES):
        tight = responses(case, 1e-13)
        loose = responses(case, 1e-11)
        spread = max(abs(a - b) / abs(a) for a, b in zip(tight, loose) if a != 0)
        name, c, ka, kd, kf, kr, rmax, ts, te, times = case
        print(f"// {i}: {name}; rtol 1e-11 against 1e-13: {spread:.1e} relative")
        print(f"    {{{c!r}, {ka!r}, {kd!r}, {kf!r}, {kr!r}, {rmax!r}, {ts!r}, {te!r}, {{", end="")
        print(", ".join(f"{{{t!r}, {r!r}}}" for t, r in zip(times, tight)) + "}},")


if __name__ == "__main__":
    main()
