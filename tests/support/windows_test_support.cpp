#include "tests/support/windows_test_support.h"

#include <cstdlib>

namespace velmora::windows_testing {

FileHolder::FileHolder(const std::filesystem::path& path, DWORD access, DWORD share)
    : m_handle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {
}

FileHolder::~FileHolder() {
    if (held()) {
        ::CloseHandle(m_handle);
    }
}

std::filesystem::path TestProgramFolder() {
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) {
        std::abort();
    }
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path();
}

std::wstring QuoteArgument(const std::wstring& argument) {
    // The rules of the C runtime: backslashes are literal except before a quotation mark,
    // where each pair stands for one backslash and an odd one escapes the mark.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::wstring>& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        return;
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine = QuoteArgument(program.wstring());
    for (const std::wstring& argument : arguments) {
        commandLine += L" " + QuoteArgument(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL created = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    if (!created) {
        ::CloseHandle(readEnd);
        return;
    }
    ::CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_output = readEnd;
}

ChildProcess::~ChildProcess() {
    if (m_process != nullptr) {
        kill();
        ::CloseHandle(m_process);
    }
    if (m_output != nullptr) {
        ::CloseHandle(m_output);
    }
}

std::optional<char> ChildProcess::readByte() {
    char byte = 0;
    DWORD got = 0;
    if (m_output == nullptr || !::ReadFile(m_output, &byte, 1, &got, nullptr) || got != 1) {
        return std::nullopt;
    }
    return byte;
}

std::string ChildProcess::readAll() {
    std::string all;
    char buffer[4096];
    DWORD got = 0;
    while (m_output != nullptr && ::ReadFile(m_output, buffer, sizeof buffer, &got, nullptr) &&
           got > 0) {
        all.append(buffer, got);
    }
    return all;
}

bool ChildProcess::kill() {
    if (m_process == nullptr) {
        return false;
    }
    if (::WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) {
        return true;
    }
    return ::TerminateProcess(m_process, 9) &&
           ::WaitForSingleObject(m_process, INFINITE) == WAIT_OBJECT_0;
}

DWORD ChildProcess::wait() {
    DWORD code = static_cast<DWORD>(-1);
    if (m_process != nullptr && ::WaitForSingleObject(m_process, INFINITE) == WAIT_OBJECT_0) {
        ::GetExitCodeProcess(m_process, &code);
    }
    return code;
}

}  // namespace velmora::windows_testing
