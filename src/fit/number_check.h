// Strict checks of typed number texts. The parses of number_text.h read anything and fall
// back to a default, so that a method file or an old table always loads; these checks say
// when a text the user typed is clearly not what the parse would read it as ("31n32n" reads
// 3132n, "3.5x" reads as the no-concentration code, "abc" as 0). Every text the formatters
// write passes, and so does every form the parses were made to accept. Stateless, no
// dependencies beyond the standard library.
#pragma once

#include <string_view>

namespace delvorin {

// A plain number: surrounding spaces, an optional sign, digits with at most one decimal
// separator ("." or ","), an optional exponent and at most one uncertainty in parentheses
// after the mantissa or at the end: "12", "-2.5", "1,5", "2.5e-7", "12.35(2)", "1.23(4)e-7",
// "0(5e-2)". Also "nan" and "inf" as the formatters write them. Empty is no number.
bool IsNumberText(std::string_view text);

// A concentration cell: empty (nothing entered); a code word without digits that names the
// no-concentration code ("x", "---") or the DMSO code ("dmso", "d"); any text naming "dmso"
// (a solvent standard such as "DMSO 2"); the code numbers -1 and -2; or an amount: an
// optional ">" (greater than), a number as above that is not negative and an optional unit,
// a prefix p, n, u, the micro sign or m, then an optional M ("250n", "250 nM", "2.5e-7",
// "5.0M", "5mM", "1.50uM", ">250nM", "5.3(2)nM", "3": a dilution position); or a mass per
// volume in a run whose files give their amounts so ("130 \xC2\xB5g/ml", "1 ng/ml").
bool IsConcentrationText(std::string_view text);

// A molecular weight cell: empty, or a number optionally followed by "Da" or "g/mol"
// ("150000", "342.4 Da"). "150kDa" is refused: the lenient parse would read 150.
bool IsWeightText(std::string_view text);

}  // namespace delvorin
