#!/usr/bin/python3
"""Reference values of the regularised incomplete beta function and F-distribution tails.

Prints I_x(a, b) and the F tail P(F > f) = I_(d2/(d2 + d1 f))(d2/2, d1/2) worked out by mpmath
at 40 digits, as C++ table rows for tests/fit/model_comparison_test.cpp, with SciPy's
betainc and f.sf beside them in a comment (SciPy's are off by a few 1e-12 relative where a
or b is in the thousands).

Run: /usr/bin/python3 tools/reference/incomplete_beta_reference.py
"""
import mpmath as mp
from scipy.special import betainc
from scipy.stats import f as fdist

mp.mp.dps = 40

BETA = [(0.5, 0.5, 0.2), (2.5, 7.25, 0.3), (0.1, 30.0, 1e-3), (150.5, 2.5, 0.99),
        (5000.0, 1.5, 0.9995), (12000.5, 3.0, 0.9999), (3.0, 4.5, 0.999999), (0.75, 0.25, 0.5)]
F = [(1, 10, 3.0), (2, 995, 2.5), (3, 19996, 40.0), (1, 4, 0.01), (4, 300, 0.5),
     (6, 2000, 1e3)]


def main():
    print("// Made by tools/reference/incomplete_beta_reference.py (mpmath, 40 digits).")
    for a, b, x in BETA:
        exact = float(mp.betainc(a, b, 0, mp.mpf(x), regularized=True))
        print(f"    {{{a!r}, {b!r}, {x!r}, {exact!r}}},  // SciPy {betainc(a, b, x)!r}")
    print("//")
    for d1, d2, f in F:
        x = mp.mpf(d2) / (d2 + d1 * mp.mpf(f))
        exact = float(mp.betainc(mp.mpf(d2) / 2, mp.mpf(d1) / 2, 0, x, regularized=True))
        print(f"    {{{d1!r}, {d2!r}, {f!r}, {exact!r}}},  // SciPy {fdist.sf(f, d1, d2)!r}")


if __name__ == "__main__":
    main()
