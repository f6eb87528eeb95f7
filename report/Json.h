// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JSON writer: values are appended in order and the commas come by
// themselves. Numbers arrive as ready texts, so the caller chooses their form.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kbln {

// A text in double quotes with JSON's escapes, so a control character or a
// quote inside it cannot be taken for the end of the text.
inline std::string QuotedText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

class JsonWriter {
public:
    JsonWriter& BeginObject() { return Open('{'); }
    JsonWriter& EndObject() { return Close('}'); }
    JsonWriter& BeginArray() { return Open('['); }
    JsonWriter& EndArray() { return Close(']'); }

    // The key of the next value inside an object.
    JsonWriter& Key(std::string_view key) {
        Separate();
        Quote(key);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }
    JsonWriter& String(std::string_view text) { return Raw([&] { Quote(text); }); }
    // `text` must be a JSON number; infinities and NaN have no such text.
    JsonWriter& Number(std::string_view text) { return Raw([&] { out_ += text; }); }
    JsonWriter& Bool(bool value) { return Raw([&] { out_ += value ? "true" : "false"; }); }
    JsonWriter& Null() { return Raw([&] { out_ += "null"; }); }

    const std::string& Text() const { return out_; }

private:
    template <typename Emit>
    JsonWriter& Raw(Emit emit) {
        Separate();
        emit();
        return *this;
    }
    JsonWriter& Open(char bracket) {
        Separate();
        out_ += bracket;
        first_.push_back(true);
        return *this;
    }
    JsonWriter& Close(char bracket) {
        out_ += bracket;
        first_.pop_back();
        return *this;
    }
    // A comma before every value but the first of its container; none after a key.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (first_.empty()) return;
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
    void Quote(std::string_view text) { out_ += QuotedText(text); }

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace kbln
