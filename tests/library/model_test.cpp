// A long seeded run of random calls of every routine, each checked against a plain model of the
// two lists (vectors and a current position) and against the repainting rules: every routine but
// qx_clearList leaves smoothCount as it found it, and delayScreenUpdates(TRUE) and (FALSE)
// alternate, the screen held exactly while smoothCount is above 0.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library_fixture.hpp"

namespace qx::utils::testing {
namespace {

struct ModelList {
    std::vector<String> items;
    LongInt selection = 0;
};

// The library's merge takes source1's front only when it is strictly less than source2's;
// std::merge takes its second range's front only when strictly less, so the inputs swap.
std::vector<String> modelMerge(const std::vector<String>& source1, const std::vector<String>& source2) {
    std::vector<String> out;
    std::merge(source2.begin(), source2.end(), source1.begin(), source1.end(), std::back_inserter(out));
    return out;
}

String asciiUpper(String s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

LongInt count(const ModelList& m) { return static_cast<LongInt>(m.items.size()); }

class ModelRun : public LibraryTest {
protected:
    std::mt19937 rng{20240617};
    ModelList model[2];
    LongInt clientPairs = 0;
    std::size_t delaysSeen = 0;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool coin() { return below(2) == 1; }
    // Short words that tie and differ in case, and texts on both sides of the 23 bytes that a
    // list item holds inline, with bytes past 0x7F and a NUL byte, so that every routine moves
    // and orders shared and inline items alike.
    String word() {
        static const String words[] = {"a", "b", "B", "c", "d", "D", "e", "ab", "",
                                       String(23, 'c'), String(23, 'c') + "d", String(24, 'c'),
                                       "\xC3\xA9t\xC3\xA9", String("a\0b", 3)};
        return words[below(static_cast<int>(std::size(words)))];
    }
    std::vector<String> words(int atMost) {
        std::vector<String> w(static_cast<std::size_t>(below(atMost + 1)));
        for (auto& s : w) s = word();
        if (coin()) std::sort(w.begin(), w.end());
        return w;
    }
    UIObject list(int i) { return i == 0 ? first : second; }

    void checkLists(const std::string& what) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(itemsOf(list(i)), model[i].items) << what << ", list " << i;
            ASSERT_EQ(list(i).listSelection(), model[i].selection) << what << ", list " << i;
        }
    }

    // The delay calls since the last check continue the alternation TRUE, FALSE, TRUE, ... and
    // the screen is held exactly while a pair is open.
    void checkRepainting(const std::string& what) {
        const auto& calls = display->delayCalls();
        for (; delaysSeen < calls.size(); ++delaysSeen)
            ASSERT_EQ(calls[delaysSeen], delaysSeen % 2 == 0) << what << ": delay call " << delaysSeen;
        ASSERT_EQ(lib.smoothCount(), clientPairs) << what;
        ASSERT_EQ(Runtime::instance().updatesHeld(), clientPairs > 0) << what;
        ASSERT_EQ(calls.size() % 2 == 1, clientPairs > 0) << what;
        ASSERT_EQ(Runtime::instance().mouseShape(), MouseShape::MouseArrow) << what;
    }

    // Performs one random call on the library and the same change on the model.
    std::string step() {
        const int t = below(2);
        UIObject target = list(t);
        ModelList& m = model[t];
        // Merges double a list at worst; keep both short so that every call stays in range.
        if (count(m) > 40) {
            lib.qx_clearList(target);
            m = {};
            return "qx_clearList of a long list";
        }
        switch (below(11)) {
            case 0: {
                listArray a{"stale"};
                lib.qx_listToArray(target, a);
                EXPECT_EQ(a.items(), m.items);
                return "qx_listToArray";
            }
            case 1: {
                const std::vector<String> w = words(6);
                const bool clear = coin();
                lib.qx_arrayToList(target, listArray(w), clear);
                m.items = clear ? w : modelMerge(m.items, w);
                m.selection = std::min(count(m), m.selection);
                return clear ? "qx_arrayToList replace" : "qx_arrayToList merge";
            }
            case 2:
                lib.qx_clearList(target);
                m = {};
                return "qx_clearList";
            case 3: {
                const int s = below(2);
                const bool clear = coin();
                const std::vector<String> source = model[s].items;
                lib.qx_listToList(target, list(s), clear);
                m.items = clear ? source : modelMerge(source, m.items);
                m.selection = std::min(count(m), m.selection);
                return clear ? "qx_listToList replace" : "qx_listToList merge";
            }
            case 4: {
                const String wanted = word();
                const bool ignoreCase = coin();
                LongInt expected = 0;
                for (std::size_t i = 0; i < m.items.size() && expected == 0; ++i)
                    if (ignoreCase ? asciiUpper(m.items[i]) == asciiUpper(wanted) : m.items[i] == wanted)
                        expected = static_cast<LongInt>(i + 1);
                EXPECT_EQ(shown(lib.qx_findItem(target, wanted, ignoreCase)), std::to_string(expected));
                return "qx_findItem";
            }
            case 5: {
                const auto at = static_cast<std::int16_t>(below(count(m) + 3) - 1);
                String expected;
                if (at >= 1 && at <= count(m)) {
                    expected = m.items[static_cast<std::size_t>(at - 1)];
                    m.items.erase(m.items.begin() + (at - 1));
                    m.selection = std::min(count(m), m.selection);
                }
                EXPECT_EQ(lib.qx_removeItem(target, at), expected);
                return "qx_removeItem";
            }
            case 6: {
                const String w = word();
                std::vector<String> merged = modelMerge(m.items, {w});
                const auto at = std::find(merged.begin(), merged.end(), w) - merged.begin() + 1;
                EXPECT_EQ(shown(lib.qx_addItem(target, w)), std::to_string(at));
                m.items = std::move(merged);
                return "qx_addItem";
            }
            case 7: {
                // A refused call, as a client mixing up its objects makes one.
                listArray a{"kept"};
                lib.qx_listToArray(button, a);
                EXPECT_EQ(a, listArray{"kept"});
                EXPECT_TRUE(lib.qx_addItem(field, "x").isBlank());
                lib.qx_listToList(target, button, coin());
                return "refused calls";
            }
            case 8: {
                // The user picks an item, or clicks where there is none.
                const LongInt at = below(count(m) + 2);
                target.setListSelection(at);
                m.selection = at <= count(m) ? at : 0;
                return "user selection";
            }
            case 9:
                if (clientPairs < 3 && coin()) {
                    lib.qx_setSmooth(true);
                    ++clientPairs;
                } else {
                    // Unmatched FALSE calls come too; they must do nothing.
                    lib.qx_setSmooth(false);
                    clientPairs = std::max<LongInt>(0, clientPairs - 1);
                }
                return "client qx_setSmooth";
            default:
                EXPECT_EQ(lib.qx_isMethod(list(t), "pushButton"), false);
                return "qx_isMethod";
        }
    }
};

TEST_F(ModelRun, RandomCallsMatchThePlainModel) {
    for (int i = 0; i < 4000; ++i) {
        const std::string what = "step " + std::to_string(i) + " (" + step() + ")";
        ASSERT_NO_FATAL_FAILURE(checkLists(what));
        ASSERT_NO_FATAL_FAILURE(checkRepainting(what));
        if (HasFailure()) FAIL() << what;
    }
    while (clientPairs > 0) {
        lib.qx_setSmooth(false);
        --clientPairs;
    }
    EXPECT_FALSE(Runtime::instance().updatesHeld());
}

}  // namespace
}  // namespace qx::utils::testing
