// The help topic of each page of the main window and of the dialogs that have a Help button,
// as paths of the help pages shipped with the program.
#pragma once

#include <array>
#include <string_view>

#include "core/page_id.h"

namespace delvorin {

// The topic that Help opens on each page, in tab order.
inline constexpr std::array<std::string_view, kPageCount> kPageHelpTopics = {
    "contents/contents.htm",
    "analysis_pages/zero_page/zero_page.htm",
    "analysis_pages/crop_page/crop_page.htm",
    "analysis_pages/align_page/align_page.htm",
    "analysis_pages/reference_page/reference_page.htm",
    "analysis_pages/dmso_page/dmso_page.htm",
    "analysis_pages/blank_page/blank_page.htm",
    "analysis_pages/compound_page/compound_page.htm",
    "analysis_pages/bound_page/bound_page.htm",
    "analysis_pages/affinity_page/affinity_page.htm",
    "analysis_pages/kinetics_page/kinetics_page.htm",
    "analysis_pages/result_page/result_page.htm",
};

inline constexpr std::string_view kKinOptionsHelpTopic =
    "analysis_pages/kinetics_page/kinetics_page.htm";
inline constexpr std::string_view kFitProgressHelpTopic =
    "analysis_pages/kinetics_page/analysis_details.htm";
// The reorder dialog has no page of its own: its Help opens the Data page's, which describes
// the injection table's commands.
inline constexpr std::string_view kReorderHelpTopic = "contents/contents.htm";
// Pages reached from the contents: the method file and the batch command.
inline constexpr std::string_view kMethodFileHelpTopic = "reference/method_file.htm";
inline constexpr std::string_view kBatchCommandHelpTopic = "reference/batch_command.htm";

inline constexpr std::string_view HelpTopicOfPage(PageId page) {
  return kPageHelpTopics[static_cast<size_t>(page)];
}

// Every topic the program opens or the contents must reach.
inline constexpr std::array<std::string_view, 16> kAllHelpTopics = {
    kPageHelpTopics[0],   kPageHelpTopics[1],    kPageHelpTopics[2],   kPageHelpTopics[3],
    kPageHelpTopics[4],   kPageHelpTopics[5],    kPageHelpTopics[6],   kPageHelpTopics[7],
    kPageHelpTopics[8],   kPageHelpTopics[9],    kPageHelpTopics[10],  kPageHelpTopics[11],
    kKinOptionsHelpTopic, kFitProgressHelpTopic, kMethodFileHelpTopic, kBatchCommandHelpTopic};

}  // namespace delvorin
