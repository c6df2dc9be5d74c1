"""What the affinity fit of the example run should give, from its true rate constants.

The example run injects for 90 s; the bound responses are averaged over 70..88 s after the
injection start. With ka = 2e5 and kd = 5e-3 (flow cells 2 and 3) or 8e4 and 1.2e-3 (flow
cell 4), the low concentrations are far from equilibrium by then, so the isotherm fitted
to those averages has a larger "apparent" KD than kd/ka. This computes the noise-free 1:1
responses R(t) = Req (1 - exp(-(ka C + kd) t)) averaged over the window and fits the
isotherm to them with SciPy (KD in M, Rmax in RU). Run with /usr/bin/python3.
"""
import numpy as np
from scipy.optimize import least_squares
concs=[6.25e-9*2**i for i in range(7)]+[50e-9]
for fc,ka,kd,rmax in [(2,2e5,5e-3,45),(3,2e5,5e-3,110),(4,8e4,1.2e-3,70)]:
    t=np.arange(70,89,1.0)
    means=[]
    for c in concs:
        k=ka*c+kd; req=rmax*ka*c/k
        means.append(np.mean(req*(1-np.exp(-k*t))))
    means=np.array(means); C=np.array(concs)
    f=lambda p: means-p[1]*C/(C+p[0])
    s=least_squares(f,[3e-8,max(means)],x_scale=[1e-8,10],xtol=1e-15,ftol=1e-15)
    print(fc, "apparent KD %.4g  Rmax %.4g  (true KD %.4g)"%(s.x[0],s.x[1],kd/ka))
