// The settings engine as a small program, built for Linux and for Windows alike, so that a
// test can run both builds on the same files (compare_builds.py):
//
//   velmora_settings_tool save <file> <slots>   saves the slots as the program does: the save
//                                               button's slots 1 to 15, and the repeating
//                                               task when the markers record one
//   velmora_settings_tool dump <file>           prints the slots the start-up reads
//   velmora_settings_tool resave <file>         a save with no change: the slots read back
//                                               into the form and saved again
//   velmora_settings_tool gbk                   prints the GBK conversion of every byte, every
//                                               two-byte code and every BMP character
//
// Slots go in and out as lines "<slot> <UTF-8 text in hex>", so that no console or command
// line code page can touch a text on its way. Paths are ASCII.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "persist/gbk.h"
#include "persist/profile_file.h"
#include "persist/settings.h"

namespace {

using namespace velmora;

std::string hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

std::optional<std::string> unhex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        try {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
        } catch (...) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<std::vector<std::string>> readSlots(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::string> slots(persist::kSettingsSlotCount);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int slot = 0;
        std::string text;
        fields >> slot >> text;
        const auto bytes = unhex(text);
        if (slot < 1 || slot > persist::kSettingsSlotCount || !bytes) {
            return std::nullopt;
        }
        slots[static_cast<std::size_t>(slot - 1)] = *bytes;
    }
    return slots;
}

bool save(const persist::ProfileFile& file, const std::vector<std::string>& slots) {
    const persist::SettingsForm form = persist::SettingsFormFromSlots(slots);
    if (const auto task = persist::RecordedRepeatTask(slots)) {
        return persist::SaveRepeatingTask(file, form, *task);
    }
    return persist::SaveSettings(file, form);
}

int dump(const persist::ProfileFile& file) {
    const auto slots = persist::LoadSettings(file);
    if (!slots) {
        std::printf("none\n");
        return 0;
    }
    for (std::size_t i = 0; i < slots->size(); ++i) {
        std::printf("%zu %s\n", i + 1, hex((*slots)[i]).c_str());
    }
    return 0;
}

int resave(const persist::ProfileFile& file) {
    const auto slots = persist::LoadSettings(file);
    return slots && persist::SaveSettings(file, persist::SettingsFormFromSlots(*slots)) ? 0 : 1;
}

int gbkTable() {
    std::string bytes;
    for (int lead = 0; lead < 256; ++lead) {
        bytes.assign(1, static_cast<char>(lead));
        std::printf("%s %s\n", hex(bytes).c_str(), hex(persist::GbkToUtf8(bytes)).c_str());
        for (int trail = 0; lead >= 0x80 && trail < 256; ++trail) {
            bytes.assign({static_cast<char>(lead), static_cast<char>(trail)});
            std::printf("%s %s\n", hex(bytes).c_str(), hex(persist::GbkToUtf8(bytes)).c_str());
        }
    }
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) {
            continue;
        }
        std::string utf8;
        base::AppendUtf8(utf8, c);
        std::printf("U+%04X %s\n", static_cast<unsigned>(c), hex(persist::Utf8ToGbk(utf8)).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "gbk" && argc == 2) {
        return gbkTable();
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s save <file> <slots> | dump <file> | resave <file> | gbk\n",
                     argv[0]);
        return 2;
    }
    const persist::ProfileFile file{std::filesystem::path(argv[2])};
    if (command == "save" && argc == 4) {
        const auto slots = readSlots(argv[3]);
        return slots && save(file, *slots) ? 0 : 1;
    }
    if (command == "dump" && argc == 3) {
        return dump(file);
    }
    if (command == "resave" && argc == 3) {
        return resave(file);
    }
    std::fprintf(stderr, "%s: unknown command\n", argv[0]);
    return 2;
}
