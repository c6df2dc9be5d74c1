// --props: graph property changes from the command line, written in the text form of a
// graph property record, applied to the record of a stage slot or of a Result graph type,
// so that the pictures drawn after it (--png) have that look.
#pragma once

#include <string>

namespace delvorin {

class Analysis;

// argument is "SLOT:TEXT". SLOT is a stage slot 0 to 13, or "result-" and a graph type
// (0 to 6, or bound, bound-res, bound-norm, curve, curve-res, curve-norm, trend). TEXT is
// key:value pairs of the record's text form, separated by commas ("sp:1,ps:2.5,xt:Time
// (s)"), or the text form itself with tabs and line ends (written as \t and \n when the
// shell makes them hard to type). The record's graph type and Result cell stay as they
// are. False with error for an unknown slot or key; the record is then unchanged.
bool RunPropsAction(Analysis& a, const std::string& argument, std::string& error);

// "SLOT:WHICH": what the curve colours of a graph record follow, as the graph menu's
// "Colour by" sets it (WHICH none, concentration, analyte or flow-cell, or 0 to 3; any
// other than none shows the legend of the colours). SLOT as for RunPropsAction, or "all"
// for every stage and Result record. False with error for an unknown slot or choice.
bool RunColourByAction(Analysis& a, const std::string& argument, std::string& error);

}  // namespace delvorin
