// The blank stamp of one module file, which qx_add_module compiles into every module it builds and
// qxstamp fills in after the link (note.hpp).
#include "note.hpp"

namespace {

[[gnu::section(".note.qx.stamp"), gnu::used, gnu::aligned(4)]] const qx::stamp::Note stamp{};

}  // namespace
