// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MoCatalogue.h"

#include <cstdint>

namespace kbln::ctl {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;
// Magic, revision, count, offset of the English texts' table, offset of the
// translations' table: what a reader needs of the header (the hash table
// that may follow is an aid to lookup only).
constexpr std::size_t kHeaderBytes = 20;

// The catalogue's bytes with every read checked against their end: a
// truncated or hostile file is refused, never read past.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ReadOrder() {
        const std::uint32_t magic = Word(0, false);
        bigEndian_ = magic == kMagicSwapped;
        return magic == kMagic || magic == kMagicSwapped;
    }

    std::uint32_t Word(std::uint64_t at) const { return Word(at, bigEndian_); }

    bool Holds(std::uint64_t at, std::uint64_t length) const { return at <= bytes_.size() && length <= bytes_.size() - at; }

    // The text that entry `index` of the table at `table` points to; its
    // NUL must follow it inside the file, as msgfmt writes it.
    std::optional<std::string_view> Text(std::uint32_t table, std::uint32_t index) const {
        const std::uint64_t entry = table + std::uint64_t{index} * 8;
        if (!Holds(entry, 8)) return std::nullopt;
        const std::uint32_t length = Word(entry), offset = Word(entry + 4);
        if (!Holds(offset, std::uint64_t{length} + 1) || bytes_[offset + std::uint64_t{length}] != '\0')
            return std::nullopt;
        return bytes_.substr(offset, length);
    }

private:
    std::uint32_t Word(std::uint64_t at, bool bigEndian) const {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k) {
            const auto byte = static_cast<std::uint8_t>(bytes_[at + static_cast<std::uint64_t>(bigEndian ? k : 3 - k)]);
            word = word << 8 | byte;
        }
        return word;
    }

    std::string_view bytes_;
    bool bigEndian_ = false;
};

}  // namespace

std::optional<MoCatalogue> MoCatalogue::FromBytes(std::string_view bytes) {
    Reader reader(bytes);
    if (bytes.size() < kHeaderBytes || !reader.ReadOrder()) return std::nullopt;
    // Revisions 0 and 1 share the tables; a later major one may not.
    if (reader.Word(4) >> 16 > 1) return std::nullopt;
    const std::uint32_t count = reader.Word(8), englishTable = reader.Word(12), translationTable = reader.Word(16);
    if (!reader.Holds(englishTable, std::uint64_t{count} * 8) || !reader.Holds(translationTable, std::uint64_t{count} * 8))
        return std::nullopt;
    MoCatalogue catalogue;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto english = reader.Text(englishTable, i), translation = reader.Text(translationTable, i);
        if (!english || !translation) return std::nullopt;
        // A plural entry's English is "singular\0plural": it is found by its singular.
        const std::string_view key = english->substr(0, english->find('\0'));
        if (key.empty()) catalogue.header_ = *translation;
        else if (!translation->empty()) catalogue.translations_.emplace(key, *translation);
    }
    return catalogue;
}

std::optional<std::string_view> MoCatalogue::Find(std::string_view english) const {
    const auto found = translations_.find(english);
    if (found == translations_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string_view> MoCatalogue::EnglishTexts() const {
    std::vector<std::string_view> texts;
    for (const auto& [english, translation] : translations_) texts.push_back(english);
    return texts;
}

std::string_view MoCatalogue::Header() const { return header_; }

}  // namespace kbln::ctl
