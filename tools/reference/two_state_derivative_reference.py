#!/usr/bin/python3
"""Parameter derivatives of the two-state model by central differences of numerical integration.

Each derivative is (R(p + h) - R(p - h)) / 2h with R integrated as in two_state_reference.py
(SciPy solve_ivp, Radau, rtol 1e-13); steps of 1e-4 relative for the rates and Rmax, 1e-3 s
for ts and te, so that truncation (about 1e-8) and the integration's own error (about 1e-9
after the division) both stay below 1e-7 of the derivative's scale. Prints C++ table rows
for tests/fit/two_state_model_test.cpp: the case, the time, then d/dka, d/dkd, d/dkf, d/dkr,
d/dRmax, d/dts, d/dte (the bulk jump's derivative is 1 or 0 and not integrated).

Run: /usr/bin/python3 tools/reference/two_state_derivative_reference.py
"""
from two_state_reference import CASES, responses

# (case index in two_state_reference.CASES, times)
PICKS = [(0, [30, 310, 600]), (1, [150, 800]), (4, [100, 1000])]
NAMES = ["ka", "kd", "kf", "kr", "rmax", "ts", "te"]


def moved(case, index, step):
    values = list(case)
    values[index] += step
    return tuple(values)


def main():
    print("// Made by tools/reference/two_state_derivative_reference.py (central differences of")
    print("// SciPy solve_ivp, Radau, rtol 1e-13).")
    for pick, times in PICKS:
        name, c, ka, kd, kf, kr, rmax, ts, te, _ = CASES[pick]
        case = (name, c, ka, kd, kf, kr, rmax, ts, te, times)
        columns = []
        # Fields of a case: 2 ka, 3 kd, 4 kf, 5 kr, 6 Rmax, 7 ts, 8 te.
        for index in range(2, 9):
            value = case[index]
            step = 1e-3 if index >= 7 else 1e-4 * value
            up = responses(moved(case, index, step), 1e-13)
            down = responses(moved(case, index, -step), 1e-13)
            columns.append([(u - d) / (2 * step) for u, d in zip(up, down)])
        for k, t in enumerate(times):
            derivatives = ", ".join(repr(col[k]) for col in columns)
            print(f"    {{{pick}, {t!r}, {{{derivatives}}}}},")


if __name__ == "__main__":
    main()
