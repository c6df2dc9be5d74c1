// A Result graph drawn without a window: the batch command's --png-result pictures.
#pragma once

#include <QImage>
#include <string>

namespace delvorin {

class Analysis;

// Result graph g (counted from 0 in page order) bound as the page binds it, with the fitted
// models of the loaded curves, drawn on white into an image of the given size. Needs a
// QGuiApplication (the offscreen platform will do). A null image for a graph the page does
// not have or an invalid size.
QImage RenderResultImage(const Analysis& analysis, int g, int width, int height,
                         unsigned options = 0);

// The same, written as a PNG file. False (and a reason) when there is no such graph or the
// file cannot be written.
bool RenderResultPng(const Analysis& analysis, int g, const std::string& path, int width,
                     int height, std::string* error = nullptr);

}  // namespace delvorin
