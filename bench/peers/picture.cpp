// The picture of make bench-peers, drawn by the same writer as make bench's own.
#include "picture.hpp"

#include "results.hpp"

namespace qxpeers {

namespace {

struct Shown {
    const char* program;
    const char* colour;
};

constexpr Shown kOursQt{kOursWindow, "#c0392b"}, kOursTty{kOursTerminal, "#e67e22"}, kZenityLine{kZenity, "#2471a3"},
    kDialogLine{kDialog, "#1e8449"}, kWhiptailLine{kWhiptail, "#7d3c98"};

qxbench::PlotPanel panel(const Results& r, const char* title, const char* measure, std::vector<Shown> shown) {
    const bool megabytes = std::string(measure).ends_with("_mb");
    qxbench::PlotPanel p{title, megabytes ? qxbench::Unit::Megabytes : qxbench::Unit::Seconds, {}};
    // The runs are kept in milliseconds; the picture's time axes are in seconds.
    const double scale = megabytes ? 1 : 1e-3;
    for (const Shown& s : shown) {
        qxbench::PlotLine line{s.program, s.colour, {}};
        for (std::size_t n : r.sizes) {
            std::vector<double> values = r.values(s.program, n, measure);
            if (values.empty()) continue;
            for (double& v : values) v *= scale;
            line.dots.push_back({n, spreadOf(values)});
        }
        p.lines.push_back(std::move(line));
    }
    return p;
}

}  // namespace

bool writePicture(const std::string& path, const Results& r) {
    qxbench::Picture picture;
    picture.title = "qxpick against zenity, dialog and whiptail: medians with the quartiles as bars (log scales)";
    picture.xLabel = "items in the list";
    picture.sizes = r.sizes;
    picture.columns = 4;
    picture.panels = {
        panel(r, "window on Xvfb: launch to painted", "list_ms", {kOursQt, kZenityLine}),
        panel(r, "terminal: launch to the first items", "list_ms", {kOursTty, kDialogLine, kWhiptailLine}),
        panel(r, "terminal: Down key to the screen", "move_ms", {kOursTty, kDialogLine}),
        panel(r, "peak memory with the list shown", "rss_mb",
              {kOursQt, kZenityLine, kOursTty, kDialogLine, kWhiptailLine}),
    };
    return qxbench::writePicture(path, picture);
}

}  // namespace qxpeers
