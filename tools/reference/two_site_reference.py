#!/usr/bin/python3
"""Reference responses of the two-site (heterogeneous ligand) model by numerical integration.

Integrates dR1/dt = ka C (Rmax - R1) - kd R1 and dR2/dt = ka2 C (Rmax2 - R2) - kd2 R2 with
SciPy's solve_ivp (Radau, rtol 1e-13), C during ts..te and 0 after it, and prints
R = R1 + R2 at the listed times as C++ table rows for tests/fit/two_site_model_test.cpp.

Run: /usr/bin/python3 tools/reference/two_site_reference.py
"""
from scipy.integrate import solve_ivp

# C, ka, kd, Rmax, ka2, kd2, Rmax2, ts, te, times
CASES = [
    (1e-7, 1e5, 1e-3, 60.0, 1e6, 5e-2, 25.0, 10.0, 310.0, [10.5, 40, 310, 320, 900]),
    (1e-9, 1e7, 1e-5, 100.0, 1e4, 1e2, 5.0, 0.0, 600.0, [1e-3, 1, 600, 600.01, 5000]),
    (1e-6, 1e3, 1e-4, 10.0, 1e8, 1e-1, 40.0, 0.0, 120.0, [0.01, 5, 120, 121, 400]),
    (1e-8, 2e5, 2e-3, 30.0, 2e5, 2e-3, 0.0, 0.0, 300.0, [1, 300, 301, 1200]),
]


def response(case):
    c, ka, kd, rmax, ka2, kd2, rmax2, ts, te, times = case

    def rhs(conc):
        return lambda _, y: [ka * conc * (rmax - y[0]) - kd * y[0],
                             ka2 * conc * (rmax2 - y[1]) - kd2 * y[1]]

    on = solve_ivp(rhs(c), (ts, te), [0.0, 0.0], method="Radau", rtol=1e-13, atol=1e-30,
                   dense_output=True)
    off = solve_ivp(rhs(0.0), (te, max(times)), on.sol(te), method="Radau", rtol=1e-13,
                    atol=1e-30, dense_output=True)
    assert on.success and off.success
    return [sum(on.sol(t)) if t <= te else sum(off.sol(t)) for t in times]


def main():
    print("// Made by tools/reference/two_site_reference.py (SciPy solve_ivp, Radau, rtol 1e-13).")
    for case in CASES:
        values = response(case)
        head = ", ".join(repr(v) for v in case[:9])
        rows = ", ".join(f"{{{t!r}, {r!r}}}" for t, r in zip(case[9], values))
        print(f"    {{{head}, {{{rows}}}}},")


if __name__ == "__main__":
    main()
