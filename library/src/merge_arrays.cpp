#include "merge_arrays.hpp"

namespace qx::utils {

void qx_mergeArrays(const listArray& source1, const listArray& source2, listArray& target) {
    detail::mergeInto(source1, source2, target);
}

}  // namespace qx::utils
