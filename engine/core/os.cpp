#include "engine/core/os.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {
struct CommandLine {
    std::vector<std::string> args;
    std::vector<std::string> user_args;
};

CommandLine& command_line() {
    static CommandLine line;
    return line;
}

std::set<std::string>& feature_tags() {
    static std::set<std::string> tags;
    return tags;
}

constexpr std::string_view MIT_TEXT =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated "
    "documentation files (the \"Software\"), to deal in the Software without restriction, including without "
    "limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the "
    "Software, and to permit persons to whom the Software is furnished to do so, subject to the following "
    "conditions:\n\n"
    "The above copyright notice and this permission notice shall be included in all copies or substantial portions "
    "of the Software.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED "
    "TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL "
    "THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF "
    "CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
    "DEALINGS IN THE SOFTWARE.\n";

constexpr std::string_view ZLIB_TEXT =
    "This software is provided 'as-is', without any express or implied warranty. In no event will the authors be "
    "held liable for any damages arising from the use of this software.\n\n"
    "Permission is granted to anyone to use this software for any purpose, including commercial applications, and "
    "to alter it and redistribute it freely, subject to the following restrictions:\n\n"
    "1. The origin of this software must not be misrepresented; you must not claim that you wrote the original "
    "software. If you use this software in a product, an acknowledgment in the product documentation would be "
    "appreciated but is not required.\n"
    "2. Altered source versions must be plainly marked as such, and must not be misrepresented as being the "
    "original software.\n"
    "3. This notice may not be removed or altered from any source distribution.\n";

constexpr std::string_view PUBLIC_DOMAIN_OR_MIT_TEXT =
    "This is free and unencumbered software released into the public domain (the Unlicense). Anyone is free to "
    "copy, modify, publish, use, compile, sell, or distribute this software, either in source code form or as a "
    "compiled binary, for any purpose, commercial or non-commercial, and by any means. See "
    "https://unlicense.org.\n\n"
    "Alternatively, this software is available under the MIT licence.\n";

constexpr std::string_view FTL_TEXT =
    "Portions of this software are copyright (C) The FreeType Project (www.freetype.org). All rights reserved.\n\n"
    "Distributed under the FreeType Project License (FTL). The full text is in docs/FTL.TXT of the FreeType "
    "sources and at https://freetype.org/license.html.\n";

constexpr std::string_view BSD_3_CLAUSE_TEXT =
    "Redistribution and use in source and binary forms, with or without modification, are permitted provided that "
    "the following conditions are met:\n\n"
    "1. Redistributions of source code must retain the above copyright notice, this list of conditions and the "
    "following disclaimer.\n"
    "2. Redistributions in binary form must reproduce the above copyright notice, this list of conditions and the "
    "following disclaimer in the documentation and/or other materials provided with the distribution.\n"
    "3. Neither the name of the copyright holder nor the names of its contributors may be used to endorse or "
    "promote products derived from this software without specific prior written permission.\n\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS OR IMPLIED "
    "WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A "
    "PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY "
    "DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, "
    "PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) HOWEVER "
    "CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR "
    "OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH "
    "DAMAGE.\n";

constexpr std::string_view APACHE_2_TEXT =
    "Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this file except in "
    "compliance with the License. You may obtain a copy of the License at\n\n"
    "    https://www.apache.org/licenses/LICENSE-2.0\n\n"
    "Unless required by applicable law or agreed to in writing, software distributed under the License is "
    "distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied. "
    "See the License for the specific language governing permissions and limitations under the License.\n";

constexpr std::string_view CURL_TEXT =
    "COPYRIGHT AND PERMISSION NOTICE\n\n"
    "Permission to use, copy, modify, and distribute this software for any purpose with or without fee is hereby "
    "granted, provided that the above copyright notice and this permission notice appear in all copies.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED "
    "TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF THIRD PARTY "
    "RIGHTS. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER "
    "LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE "
    "SOFTWARE OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\n\n"
    "Except as contained in this notice, the name of a copyright holder shall not be used in advertising or "
    "otherwise to promote the sale, use or other dealings in this Software without prior written authorization of "
    "the copyright holder.\n";

constexpr std::string_view LGPL_2_1_OR_LATER_TEXT =
    "This library is free software; you can redistribute it and/or modify it under the terms of the GNU Lesser "
    "General Public License as published by the Free Software Foundation; either version 2.1 of the License, or "
    "(at your option) any later version.\n\n"
    "This library is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the "
    "implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU Lesser General Public "
    "License for more details: https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html\n";

constexpr std::string_view OFL_1_1_TEXT =
    "This Font Software is licensed under the SIL Open Font License, Version 1.1. The licence, shipped beside the "
    "font file, is also available with a FAQ at https://openfontlicense.org.\n";
}  // namespace

bool is_debug_build() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void set_command_line(std::vector<std::string> args) {
    CommandLine& line = command_line();
    const auto separator = std::find(args.begin(), args.end(), "--");
    line.user_args = separator == args.end() ? std::vector<std::string>{}
                                             : std::vector<std::string>(separator + 1, args.end());
    line.args = std::move(args);
}

const std::vector<std::string>& command_line_args() { return command_line().args; }

const std::vector<std::string>& command_line_user_args() { return command_line().user_args; }

std::string get_environment(std::string_view name) {
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos) return "";
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? value : "";
}

void set_feature_tags(std::set<std::string> tags) { feature_tags() = std::move(tags); }

bool has_feature(std::string_view tag) { return feature_tags().contains(std::string(tag)); }

std::string_view engine_licence_text() {
    static const std::string text = "Copyright (c) The Marrowkeep developers.\n\n" + std::string(MIT_TEXT);
    return text;
}

const std::vector<LicenceComponent>& licence_components() {
    static const std::vector<LicenceComponent> components = {
        {"SDL2", {{"Copyright (C) 1997-2023 Sam Lantinga", "Zlib"}}},
        {"libepoxy",
         {{"Copyright (C) 2013-2014 Intel Corporation", "MIT"},
          {"Copyright (C) 2013 The Khronos Group Inc.", "MIT"}}},
        {"stb_image, stb_image_write", {{"Copyright (c) 2017 Sean Barrett", "Public domain or MIT"}}},
        {"FreeType", {{"Copyright (C) 1996-2022 David Turner, Robert Wilhelm and Werner Lemberg", "FTL"}}},
        {"JSON for Modern C++ (nlohmann-json)", {{"Copyright (c) 2013-2022 Niels Lohmann", "MIT"}}},
        {"Zstandard", {{"Copyright (c) Meta Platforms, Inc. and affiliates", "BSD-3-Clause"}}},
        {"OpenSSL", {{"Copyright (c) 1998-2024 The OpenSSL Project Authors", "Apache-2.0"}}},
        {"libcurl", {{"Copyright (c) 1996-2023 Daniel Stenberg, <daniel@haxx.se>, and many contributors", "curl"}}},
        {"libogg", {{"Copyright (c) 2002 Xiph.org Foundation", "BSD-3-Clause"}}},
        {"libvorbis", {{"Copyright (c) 2002-2020 Xiph.org Foundation", "BSD-3-Clause"}}},
        {"libtheora", {{"Copyright (C) 2002-2009 Xiph.org Foundation", "BSD-3-Clause"}}},
        {"libsecret", {{"Copyright (C) 2011-2019 Collabora Ltd., Red Hat, Inc. and Stef Walter", "LGPL-2.1-or-later"}}},
        {"Inter font", {{"Copyright (c) 2016-2020 The Inter Project Authors", "OFL-1.1"}}},
    };
    return components;
}

const std::vector<std::pair<std::string, std::string>>& licence_texts() {
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"Zlib", std::string(ZLIB_TEXT)},
        {"MIT", std::string(MIT_TEXT)},
        {"Public domain or MIT", std::string(PUBLIC_DOMAIN_OR_MIT_TEXT)},
        {"FTL", std::string(FTL_TEXT)},
        {"BSD-3-Clause", std::string(BSD_3_CLAUSE_TEXT)},
        {"Apache-2.0", std::string(APACHE_2_TEXT)},
        {"curl", std::string(CURL_TEXT)},
        {"LGPL-2.1-or-later", std::string(LGPL_2_1_OR_LATER_TEXT)},
        {"OFL-1.1", std::string(OFL_1_1_TEXT)},
    };
    return texts;
}

}  // namespace engine
