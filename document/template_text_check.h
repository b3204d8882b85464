#pragma once
// Naming where a template file's text is not text: a string value holding bytes that are not
// UTF-8, or a \u escape of half a surrogate pair. The JSON reader refuses such a file; this says
// which element the bad value belongs to.

#include <optional>
#include <string>
#include <string_view>

namespace linewright::document {

// "text element 2 (text)", "QR code element 1 (data)", "the watermark (text)" or the value's
// path ("template.foo"), for the first string value of `json` that is not valid text; none when
// every string is (or the text is too broken to follow).
std::optional<std::string> invalidTextLocation(std::string_view json);

}  // namespace linewright::document
