#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::windows_testing {

// Holds a file open the way another program would, for the scope: with the access and the
// sharing given, as CreateFileW takes them.
class FileHolder {
public:
    FileHolder(const std::filesystem::path& path, DWORD access, DWORD share);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool held() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

// The folder of this test program: its helper programs are built beside it.
std::filesystem::path TestProgramFolder();

// A program started with arguments, its standard output a pipe to this process. Killed and
// waited for at the end of the scope if it still runs.
//
//   ChildProcess child(TestProgramFolder() / "probe.exe", {L"a b"});
//   child.readAll() == "..."; child.wait() == 0
class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_process != nullptr; }
    // The next byte the child writes; nothing when it closed its output first.
    std::optional<char> readByte();
    // All the child writes until it ends or closes its output.
    std::string readAll();
    // Ends the child at once, as the task manager does, and waits until it is gone.
    bool kill();
    // Waits for the child's end and gives its exit code.
    DWORD wait();

private:
    HANDLE m_process = nullptr;
    HANDLE m_output = nullptr;
};

// A helper program built beside this test program, started with arguments.
class SiblingProgram : public ChildProcess {
public:
    SiblingProgram(const std::wstring& name, const std::vector<std::wstring>& arguments)
        : ChildProcess(TestProgramFolder() / name, arguments) {}
};

// One argument of a command line, quoted so that the C runtime's parser (and
// CommandLineToArgvW) gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace velmora::windows_testing
