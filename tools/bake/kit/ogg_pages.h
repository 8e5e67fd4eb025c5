#pragma once
// The pages of an Ogg stream, appended to the file as libogg hands them out.

#include <ogg/ogg.h>

#include <string>

namespace bake {

inline void append_page(std::string& file, const ogg_page& page) {
    file.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    file.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace bake
