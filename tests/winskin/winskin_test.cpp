// velmora-skin.dll and the program's side of it (winskin/): the library file
// written beside the program, hidden, and never over anything; the loader's
// fatal path; the skins carried in the program; and the library itself,
// loaded with LoadLibraryW from what the loader wrote, restyling real windows
// (under Wine headless, on the null display driver that
// scripts/run-windows-tests.sh chooses for the prefix).

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/wide_text_windows.h"
#include "skin/skin_data.h"
#include "tests/support/test_support.h"
#include "winskin/skin_library_windows.h"

namespace velmora::winskin {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Bytes(std::span<const unsigned char> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string SkinFile(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/skin%02d.vskin", number);
    return ReadBytes(std::filesystem::path(VELMORA_SKINS_DIR) / (name + 1));
}

// A file's attributes, less "archive", which Wine reports for every file.
DWORD AttributesOf(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? attributes
                                                 : attributes & ~FILE_ATTRIBUTE_ARCHIVE;
}

// The folder holds only `names`.
void ExpectOnly(const std::filesystem::path& folder, const std::vector<std::string>& names) {
    EXPECT_EQ(testing::FolderNames(folder), names) << "a part file left behind?";
}

TEST(SkinLibraryFileTest, WritesTheImageHiddenWhereNothingIsThere) {
    TempDir folder;
    EXPECT_EQ(EnsureSkinLibraryFile(folder.path()), LibraryFile::Written);
    const std::filesystem::path library = folder.path() / "velmora-skin.dll";
    EXPECT_EQ(ReadBytes(library), Bytes(SkinLibraryImage()));
    EXPECT_EQ(AttributesOf(library), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    ExpectOnly(folder.path(), {"velmora-skin.dll"});
    // Once there, it stays as it is.
    EXPECT_EQ(EnsureSkinLibraryFile(folder.path()), LibraryFile::AlreadyThere);
}

TEST(SkinLibraryFileTest, NeverReplacesNorChangesWhatIsThere) {
    const struct {
        const char* what;
        bool folder;
        DWORD attributes;
    } kCases[] = {
        {"a file of other bytes", false, FILE_ATTRIBUTE_NORMAL},
        {"a read-only file", false, FILE_ATTRIBUTE_READONLY},
        {"a hidden system file", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"a folder", true, FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::filesystem::path library = folder.path() / "velmora-skin.dll";
        if (c.folder) {
            std::filesystem::create_directory(library);
        } else {
            WriteBytes(library, "someone else's");
            SetFileAttributesW(library.c_str(), c.attributes);
        }
        EXPECT_EQ(EnsureSkinLibraryFile(folder.path()), LibraryFile::AlreadyThere);
        EXPECT_EQ(AttributesOf(library), c.attributes == FILE_ATTRIBUTE_NORMAL ? 0 : c.attributes);
        if (!c.folder) {
            EXPECT_EQ(ReadBytes(library), "someone else's");
        }
        ExpectOnly(folder.path(), {"velmora-skin.dll"});
    }
}

TEST(SkinLibraryFileTest, WritesNothingWhereItCannot) {
    TempDir folder;
    EXPECT_EQ(EnsureSkinLibraryFile(folder.path() / "missing"), LibraryFile::NotWritten);
    EXPECT_EQ(EnsureSkinLibraryFile({}), LibraryFile::NotWritten);
    ExpectOnly(folder.path(), {});
}

TEST(SkinLibraryFileTest, TheImageIsTheBuiltLibrary) {
    EXPECT_EQ(Bytes(SkinLibraryImage()), ReadBytes(VELMORA_WINSKIN_DLL));
}

TEST(SkinBytesTest, TheThirtyThreeSkinsAreTheShippedFiles) {
    for (int number = 1; number <= kSkinCount; ++number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Bytes(SkinBytes(number)), SkinFile(number));
    }
    for (const int number : {-1, 0, kSkinCount + 1, 50}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(SkinBytes(number).empty());
    }
}

// A library file that does not load or lacks the entries is ours all the same:
// written afresh from the program's copy, hidden, and loaded.
TEST(SkinLibraryLoaderTest, MendsALibraryItCannotUse) {
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const struct {
        const char* what;
        std::optional<std::filesystem::path> copyOf;  // else bytes that are no library
        DWORD attributes;
    } kCases[] = {
        {"bytes that are no library", std::nullopt, FILE_ATTRIBUTE_HIDDEN},
        {"a library without the entries", std::filesystem::path(system) / L"msimg32.dll",
         FILE_ATTRIBUTE_NORMAL},
        {"a damaged file, read-only and hidden", std::nullopt,
         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::filesystem::path library = folder.path() / "velmora-skin.dll";
        const std::string bytes = c.copyOf ? ReadBytes(*c.copyOf) : std::string("MZ broken");
        ASSERT_FALSE(bytes.empty());
        WriteBytes(library, bytes);
        SetFileAttributesW(library.c_str(), c.attributes);
        SkinLibraryLoader loader(folder.path());
        const std::optional<std::string> error = loader.load();
        EXPECT_FALSE(error.has_value()) << error.value_or("");
        EXPECT_EQ(loader.systemError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(ReadBytes(library), Bytes(SkinLibraryImage()));
        EXPECT_EQ(AttributesOf(library), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
        ExpectOnly(folder.path(), {"velmora-skin.dll"});
    }
}

// Only a library that cannot be written again ends in the fatal box's message,
// which names the file and both reasons; the file is left as it was.
TEST(SkinLibraryLoaderTest, ReportsALibraryItCannotMend) {
    TempDir folder;
    const std::filesystem::path library = folder.path() / "velmora-skin.dll";
    WriteBytes(library, "MZ broken");
    // Held open by someone else, sharing nothing: neither loaded nor replaced.
    const HANDLE held = CreateFileW(library.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SkinLibraryLoader loader(folder.path());
    const std::optional<std::string> error = loader.load();
    CloseHandle(held);
    ASSERT_TRUE(error.has_value());
    const std::string named =
        "无法使用DLL库文件“" + base::Utf8FromPath(library) + "”：无法载入（错误代码 ";
    EXPECT_EQ(error->rfind(named, 0), 0u) << *error;
    EXPECT_NE(error->find("；重新写入失败（错误代码 " + std::to_string(loader.systemError())),
              std::string::npos)
        << *error;
    EXPECT_NE(loader.systemError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadBytes(library), "MZ broken");
    ExpectOnly(folder.path(), {"velmora-skin.dll"});
    // Nothing to call: the calls do nothing.
    EXPECT_EQ(loader.attach(nullptr, 0), 0);
    loader.apply(8);

    // Once the file is free, a second try mends it.
    EXPECT_FALSE(loader.load().has_value());
    EXPECT_EQ(ReadBytes(library), Bytes(SkinLibraryImage()));
}

// ---- The library on real windows ----

// One library for the whole program, as in the program: it binds itself to
// the thread that calls it first and stays loaded.
SkinLibraryLoader& Library() {
    static TempDir* folder = new TempDir();  // kept: the loaded library is in it
    static SkinLibraryLoader* loader = [] {
        auto* made = new SkinLibraryLoader(folder->path());
        const std::optional<std::string> error = made->load();
        EXPECT_FALSE(error.has_value()) << error.value_or("");
        return made;
    }();
    return *loader;
}

skin::SkinData SkinData(int number) {
    const std::optional<skin::SkinData> data = skin::ReadSkin(SkinFile(number));
    EXPECT_TRUE(data.has_value());
    return data.value_or(skin::SkinData{});
}

COLORREF Ref(skin::Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

COLORREF RoleColour(int number, skin::ColourRole role) {
    return Ref(SkinData(number).colour(role).value_or(skin::Rgb{}));
}

// A window procedure that colours its labels itself: green, with white text.
LRESULT CALLBACK OwnColoursProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    if (message == WM_CTLCOLORSTATIC) {
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(green);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClasses() {
    static const bool registered = [] {
        WNDCLASSW plain{};
        plain.lpfnWndProc = DefWindowProcW;
        plain.hInstance = GetModuleHandleW(nullptr);
        plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        plain.lpszClassName = L"VelmoraSkinTestWindow";
        WNDCLASSW own = plain;
        own.lpfnWndProc = OwnColoursProc;
        own.lpszClassName = L"VelmoraSkinTestOwnColours";
        return RegisterClassW(&plain) != 0 && RegisterClassW(&own) != 0;
    }();
    ASSERT_TRUE(registered);
}

// A framed window with a label, a push button and an edit box.
struct TestWindow {
    explicit TestWindow(const wchar_t* className = L"VelmoraSkinTestWindow",
                        DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0,
                        HWND owner = nullptr) {
        RegisterClasses();
        window = CreateWindowExW(exStyle, className, L"测试", style, 0, 0, 300, 200, owner, nullptr,
                                 nullptr, nullptr);
        label = CreateWindowExW(0, WC_STATICW, L"剩余时间", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20,
                                window, nullptr, nullptr, nullptr);
        button = CreateWindowExW(0, WC_BUTTONW, L"换肤", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10,
                                 40, 80, 30, window, nullptr, nullptr, nullptr);
        edit = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"10", WS_CHILD | WS_VISIBLE, 10, 80, 60,
                               20, window, nullptr, nullptr, nullptr);
        dc = GetDC(window);
    }
    ~TestWindow() {
        ReleaseDC(window, dc);
        DestroyWindow(window);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    struct Answer {
        COLORREF brush;
        COLORREF text;
        HBRUSH handle;
    };
    // What the window answers a control's WM_CTLCOLOR* with.
    Answer colours(UINT message, HWND control) const {
        SetTextColor(dc, RGB(1, 2, 3));
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
            window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
        LOGBRUSH logBrush{};
        GetObjectW(brush, sizeof logBrush, &logBrush);
        return {logBrush.lbColor, GetTextColor(dc), brush};
    }
    LONG_PTR buttonType() const { return GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK; }

    HWND window = nullptr;
    HWND label = nullptr;
    HWND button = nullptr;
    HWND edit = nullptr;
    HDC dc = nullptr;
};

bool Layered(HWND window, BYTE* alpha = nullptr) {
    if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) {
        return false;
    }
    BYTE value = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(window, nullptr, &value, &flags);
    if (alpha != nullptr) {
        *alpha = (flags & LWA_ALPHA) != 0 ? value : 255;
    }
    return true;
}

class SkinnedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Library();
        Library().apply(0);
        Library().setGlass(1);
    }
    void TearDown() override { Library().apply(0); }
};

TEST_F(SkinnedWindowTest, AnswersTheSkinsColoursAndGivesTheDefaultBack) {
    TestWindow test;
    ASSERT_NE(test.window, nullptr) << "no window: no display driver?";
    const TestWindow::Answer before = test.colours(WM_CTLCOLORSTATIC, test.label);
    const TestWindow::Answer editBefore = test.colours(WM_CTLCOLOREDIT, test.edit);
    ASSERT_EQ(test.buttonType(), BS_PUSHBUTTON);

    for (int number = 1; number <= kSkinCount; ++number) {
        SCOPED_TRACE(number);
        Library().apply(number);
        const TestWindow::Answer label = test.colours(WM_CTLCOLORSTATIC, test.label);
        EXPECT_EQ(label.brush, RoleColour(number, skin::ColourRole::Window));
        EXPECT_EQ(label.text, RoleColour(number, skin::ColourRole::WindowText));
        const TestWindow::Answer edit = test.colours(WM_CTLCOLOREDIT, test.edit);
        EXPECT_EQ(edit.brush, RoleColour(number, skin::ColourRole::Base));
        EXPECT_EQ(edit.text, RoleColour(number, skin::ColourRole::Text));
        EXPECT_EQ(test.buttonType(), BS_OWNERDRAW) << "the library draws push buttons";
    }

    Library().apply(0);
    const TestWindow::Answer after = test.colours(WM_CTLCOLORSTATIC, test.label);
    EXPECT_EQ(after.handle, before.handle);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(test.colours(WM_CTLCOLOREDIT, test.edit).handle, editBefore.handle);
    EXPECT_EQ(test.buttonType(), BS_PUSHBUTTON);
}

TEST_F(SkinnedWindowTest, BytesThatAreNoSkinGiveTheDefaultLook) {
    TestWindow test;
    const TestWindow::Answer before = test.colours(WM_CTLCOLORSTATIC, test.label);
    Library().apply(8);
    const std::string noSkin = "VELMORA-SKIN 2\n";
    EXPECT_EQ(Library().attach(noSkin.data(), static_cast<int>(noSkin.size())), 0);
    EXPECT_EQ(test.colours(WM_CTLCOLORSTATIC, test.label).handle, before.handle);
    EXPECT_EQ(test.buttonType(), BS_PUSHBUTTON);
}

TEST_F(SkinnedWindowTest, WindowsMadeLaterFollowTheSkin) {
    Library().apply(14);
    TestWindow later;
    const TestWindow::Answer label = later.colours(WM_CTLCOLORSTATIC, later.label);
    EXPECT_EQ(label.brush, RoleColour(14, skin::ColourRole::Window));
    EXPECT_EQ(label.text, RoleColour(14, skin::ColourRole::WindowText));
    EXPECT_EQ(later.buttonType(), BS_OWNERDRAW);
}

TEST_F(SkinnedWindowTest, AWindowThatChoseItsOwnColoursKeepsThem) {
    TestWindow own(L"VelmoraSkinTestOwnColours");
    Library().apply(8);
    const TestWindow::Answer label = own.colours(WM_CTLCOLORSTATIC, own.label);
    EXPECT_EQ(label.brush, RGB(0, 128, 0));
    EXPECT_EQ(label.text, RGB(255, 255, 255));
}

TEST_F(SkinnedWindowTest, PushButtonsAreDrawnWithTheSkinsFaces) {
    // Skin 3: solid faces, square corners, a border of one pixel.
    Library().apply(3);
    TestWindow test;
    const skin::SkinData data = SkinData(3);
    ASSERT_EQ(data.look.buttonFace.size(), 1u);
    ASSERT_EQ(data.look.buttonPressedFace.size(), 1u);
    constexpr int kWidth = 80;
    constexpr int kHeight = 30;
    HDC memory = CreateCompatibleDC(test.dc);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const struct {
        const char* what;
        UINT state;
        COLORREF face;
    } kCases[] = {
        {"up", 0, Ref(data.look.buttonFace.front().colour)},
        {"held down", ODS_SELECTED, Ref(data.look.buttonPressedFace.front().colour)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = test.button;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = c.state;
        item.hDC = memory;
        item.rcItem = {0, 0, kWidth, kHeight};
        EXPECT_EQ(SendMessageW(test.window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        // Above the caption, inside the border.
        EXPECT_EQ(GetPixel(memory, kWidth / 2, 3), c.face);
        EXPECT_EQ(GetPixel(memory, 0, kHeight / 2), Ref(*data.look.buttonBorder));
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(SkinnedWindowTest, GlassOnOrdinaryFramedWindowsOnly) {
    TestWindow framed;
    ShowWindow(framed.window, SW_SHOWNOACTIVATE);
    TestWindow tool(L"VelmoraSkinTestWindow", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW);
    ShowWindow(tool.window, SW_SHOWNOACTIVATE);
    TestWindow owned(L"VelmoraSkinTestWindow", WS_OVERLAPPEDWINDOW, 0, framed.window);
    ShowWindow(owned.window, SW_SHOWNOACTIVATE);
    TestWindow frameless(L"VelmoraSkinTestWindow", WS_POPUP);
    ShowWindow(frameless.window, SW_SHOWNOACTIVATE);

    BYTE alpha = 0;
    EXPECT_TRUE(Layered(framed.window, &alpha));
    EXPECT_EQ(alpha, 242) << "95 %";
    EXPECT_FALSE(Layered(tool.window));
    EXPECT_FALSE(Layered(owned.window));
    EXPECT_FALSE(Layered(frameless.window));

    Library().setGlass(0);
    EXPECT_FALSE(Layered(framed.window));
    Library().setGlass(1);
    EXPECT_TRUE(Layered(framed.window));
}

TEST_F(SkinnedWindowTest, AnotherThreadIsRefused) {
    int result = -1;
    std::thread other([&result] { result = Library().setGlass(1); });
    other.join();
    EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace velmora::winskin
