// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cells of a page's table as the report and the protocol write them.

#include <regex>
#include <string>
#include <vector>

namespace kbln::test {

using Rows = std::vector<std::vector<std::string>>;

// The body cells of the table that opens at `at` in `html`, row by row.
inline Rows BodyRowsAt(const std::string& html, std::size_t at) {
    static const std::regex row("<tr>(.*?)</tr>"), cell("<td>(.*?)</td>");
    const std::size_t body = html.find("<tbody>", at), end = html.find("</table>", at);
    const std::string table = html.substr(body, end - body);
    Rows rows;
    for (auto r = std::sregex_iterator(table.begin(), table.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string cells = (*r)[1];
        auto& out = rows.emplace_back();
        for (auto c = std::sregex_iterator(cells.begin(), cells.end(), cell); c != std::sregex_iterator(); ++c)
            out.push_back((*c)[1]);
    }
    return rows;
}

}  // namespace kbln::test
