#include "picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

namespace qxbench {

namespace {

std::string valueLabel(double v, Unit unit) {
    char buffer[32];
    if (unit == Unit::Megabytes)
        std::snprintf(buffer, sizeof buffer, "%g MB", v);
    else if (v >= 1)
        std::snprintf(buffer, sizeof buffer, "%g s", v);
    else if (v >= 1e-3)
        std::snprintf(buffer, sizeof buffer, "%g ms", v * 1e3);
    else
        std::snprintf(buffer, sizeof buffer, "%g µs", v * 1e6);
    return buffer;
}

std::string sizeLabel(std::size_t n) {
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

struct Scale {
    double lowest = 1e300, highest = 0;
};

// What a log scale can show: a value of 0 (nothing written, nothing changed), a negative one or
// one that is not finite has no place on it.
bool onLogScale(double v) { return v > 0 && std::isfinite(v); }

// Text as SVG's XML takes it, in an element or an attribute's quotes.
std::string xml(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

bool writePicture(const std::string& file, const Picture& picture) {
    std::map<Unit, Scale> scales;
    for (const PlotPanel& p : picture.panels)
        for (const PlotLine& line : p.lines)
            for (const PlotDot& d : line.dots)
                for (double v : {d.s.low, d.s.median, d.s.high}) {
                    if (!onLogScale(v)) continue;
                    Scale& scale = scales[p.unit];
                    scale.lowest = std::min(scale.lowest, v);
                    scale.highest = std::max(scale.highest, v);
                }
    if (scales.empty() || picture.sizes.empty()) return false;
    const double xMin = std::log10(static_cast<double>(picture.sizes.front())) - 0.1;
    const double xMax = std::log10(static_cast<double>(picture.sizes.back())) + 0.1;

    const int plotW = 230, plotH = 190, left = 70, top = 60, gapX = 60, gapY = 70;
    const int columns = static_cast<int>(picture.columns);
    const int rows = static_cast<int>((picture.panels.size() + picture.columns - 1) / picture.columns);
    const int width = left + columns * (plotW + gapX), height = top + rows * (plotH + gapY);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
        << "<text x=\"" << left << "\" y=\"22\" font-size=\"15\">" << xml(picture.title) << "</text>\n";
    for (std::size_t index = 0; index < picture.panels.size(); ++index) {
        const PlotPanel& panel = picture.panels[index];
        const int col = static_cast<int>(index % picture.columns), row = static_cast<int>(index / picture.columns);
        auto scale = scales.find(panel.unit);
        if (scale == scales.end()) continue;
        const double yMin = std::floor(std::log10(scale->second.lowest));
        const double yMax = std::max(yMin + 1, std::ceil(std::log10(scale->second.highest)));
        const int decades = static_cast<int>(yMax - yMin);
        // The values are labelled on the left of each row, and wherever the unit changes.
        const bool labelled = col == 0 || picture.panels[index - 1].unit != panel.unit;
        const int x0 = left + col * (plotW + gapX), y0 = top + row * (plotH + gapY);
        const auto px = [&](double n) { return x0 + (std::log10(n) - xMin) / (xMax - xMin) * plotW; };
        const auto py = [&](double v) { return y0 + plotH - (std::log10(v) - yMin) / (yMax - yMin) * plotH; };
        // A quartile of 0 lies below every decade: its bar runs down to the panel's foot.
        const auto pyBar = [&](double v) { return onLogScale(v) ? py(v) : static_cast<double>(y0 + plotH); };
        svg << "<text x=\"" << x0 << "\" y=\"" << y0 - 8 << "\" font-size=\"13\">" << xml(panel.title) << "</text>\n"
            << "<rect x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << plotW << "\" height=\"" << plotH
            << "\" fill=\"none\" stroke=\"#888\"/>\n";
        for (int decade = 0; decade <= decades; ++decade) {
            const double e = yMin + decade;
            const double y = py(std::pow(10.0, e));
            svg << "<line x1=\"" << x0 << "\" x2=\"" << x0 + plotW << "\" y1=\"" << y << "\" y2=\"" << y
                << "\" stroke=\"#ddd\"/>";
            if (labelled)
                svg << "<text x=\"" << x0 - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">"
                    << valueLabel(std::pow(10.0, e), panel.unit) << "</text>";
            svg << "\n";
        }
        for (std::size_t n : picture.sizes)
            svg << "<text x=\"" << px(static_cast<double>(n)) << "\" y=\"" << y0 + plotH + 16
                << "\" text-anchor=\"middle\">" << sizeLabel(n) << "</text>\n";
        int labelY = y0 + 14;
        for (const PlotLine& line : panel.lines) {
            std::vector<PlotDot> shown;
            std::copy_if(line.dots.begin(), line.dots.end(), std::back_inserter(shown),
                         [](const PlotDot& d) { return onLogScale(d.s.median); });
            if (shown.empty()) continue;
            const std::string colour = xml(line.colour);
            svg << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << colour << "\" points=\"";
            for (const PlotDot& d : shown) svg << px(static_cast<double>(d.n)) << "," << py(d.s.median) << " ";
            svg << "\"/>\n";
            for (const PlotDot& d : shown) {
                const double x = px(static_cast<double>(d.n));
                svg << "<line x1=\"" << x << "\" x2=\"" << x << "\" y1=\"" << pyBar(d.s.low) << "\" y2=\""
                    << pyBar(d.s.high) << "\" stroke=\"" << colour << "\"/><circle cx=\"" << x << "\" cy=\""
                    << py(d.s.median) << "\" r=\"3\" fill=\"" << colour << "\"/>\n";
            }
            svg << "<text x=\"" << x0 + 6 << "\" y=\"" << labelY << "\" fill=\"" << colour << "\">" << xml(line.label)
                << "</text>\n";
            labelY += 14;
        }
    }
    svg << "<text x=\"" << left << "\" y=\"" << height - 22 << "\">" << xml(picture.xLabel) << "</text>\n</svg>\n";
    std::ofstream out(file);
    out << svg.str();
    return static_cast<bool>(out);
}

}  // namespace qxbench
