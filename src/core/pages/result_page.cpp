/*
 * Converts the Result page's seven graph switches to and from a string of letters in a fixed
 * order. Both directions go through one table of letter and member-pointer pairs.
 */
#include "core/pages/result_page.h"

#include <array>
#include <utility>

namespace delvorin {

namespace {

// The switches with their letters, in the file's order (const or not as the page is).
template <typename Page>
auto SwitchLetters(Page& page) {
  using Switch = std::pair<char, decltype(&page.ShowLigand)>;
  // Because the function is a template, a const page yields pointers to const bools, so the reader
  // cannot write.
  return std::array<Switch, 7>{Switch{'L', &page.ShowLigand},  Switch{'A', &page.ShowAnalyte},
                               Switch{'T', &page.ShowTime},    Switch{'C', &page.ShowConc},
                               Switch{'D', &page.ShowTrend},   Switch{'M', &page.ShowModel},
                               Switch{'R', &page.ShowResidual}};
}

}  // namespace

std::string ResultGraphLetters(const ResultPage& page) {
  std::string letters;
  for (const auto& [letter, on] : SwitchLetters(page))
    if (*on) letters.push_back(letter);
  return letters;
}

void SetResultGraphLetters(ResultPage& page, std::string_view letters) {
  // Only Ligand and Time are cleared first; the other switches keep their state unless a letter
  // turns them on. For example, "AC" turns Analyte and Conc on and Ligand and Time off. Unknown
  // letters are ignored.
  page.ShowLigand = page.ShowTime = false;
  for (const char c : letters)
    for (const auto& [letter, on] : SwitchLetters(page))
      if (c == letter) *on = true;
}

}  // namespace delvorin
