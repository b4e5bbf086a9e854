/*
 * Finds a suggestion for a misspelt name by comparing it, in lower case, with each known name and
 * keeping the closest one within a limit set by the name's length.
 */
#include "NearestName.h"

#include <algorithm>
#include <cctype>

namespace TONARC::Check {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of non-ASCII letters can have.
std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Edits of one letter each: insertion, deletion, substitution, or swapping two neighbours.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i letters of a and the first j of b; row and
    // column 0 stand for an empty prefix.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one edit instead of two substitutions: "temop" is 1 away
            // from "tempo".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

} // namespace

std::optional<std::string> NearestName(const std::string& name,
                                       const std::vector<std::string>& known) {
    const std::string lowerName = Lower(name);
    // Bytes are counted here: six or more allow two edits, three to five allow one, and shorter
    // names match only by case.
    const std::size_t allowed = name.size() >= 6 ? 2 : name.size() >= 3 ? 1 : 0;
    std::optional<std::string> best;
    // Starting one above the limit makes the strict comparison below reject anything too far away;
    // on a tie the earlier candidate stays.
    std::size_t bestDistance = allowed + 1;
    for (const auto& candidate : known) {
        if (candidate == name) {
            continue;
        }
        // Case alone counts less than any letter.
        const std::string lowerCandidate = Lower(candidate);
        const std::size_t distance =
            lowerCandidate == lowerName ? 0 : EditDistance(lowerName, lowerCandidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace TONARC::Check
