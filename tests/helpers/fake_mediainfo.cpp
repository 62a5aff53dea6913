// A stand-in for the MediaInfo library that answers from a table, so that the
// reading rules are tested without depending on one library version's wording.
// It exports only the wide-character entry points, as a trimmed build might.
//
// Table lines: "<kind> <stream number> <parameter>=<value>", kind 0 General,
// 1 Video, 2 Audio, 6 Menu.
#include <cstddef>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using TKey = std::tuple<int, std::size_t, std::wstring>;
// answers, openResult and liveObjects are only read or changed while this mutex is held.
std::mutex tableMutex;
// Keyed by stream kind, stream number and parameter name; a key not in the table is answered with
// an empty text.
std::map<TKey, std::wstring> answers;
// Returned by MediaInfo_Open for every file until FakeMediaInfo_SetAnswers sets it again.
std::size_t openResult = 1;
// MediaInfo_New adds one and MediaInfo_Delete takes one away, so a test can see handles left
// undeleted through FakeMediaInfo_LiveObjects.
int liveObjects = 0;
thread_local std::wstring lastResult;

// Returned pointers point into a per-thread buffer, so each stays valid only until that thread's
// next call that returns text.
const wchar_t* Result(const std::wstring& text) {
    lastResult = text;
    return lastResult.c_str();
}

} // namespace

extern "C" {

// Replaces the whole table. For example, the line "1 0 Width=1920" answers L"1920" for kind 1,
// stream 0, parameter L"Width". Lines without two leading numbers or without '=' are skipped. Text
// after the first '=' is the value, so a value may itself hold '='. Spaces around '=' stay part of
// the name and the value.
__attribute__((visibility("default"))) void FakeMediaInfo_SetAnswers(const wchar_t* table,
                                                                     std::size_t open) {
    std::lock_guard lock(tableMutex);
    answers.clear();
    openResult = open;
    std::wistringstream lines(table);
    std::wstring line;
    while (std::getline(lines, line)) {
        std::wistringstream fields(line);
        int kind = 0;
        std::size_t number = 0;
        if (!(fields >> kind >> number)) continue;
        std::wstring rest;
        std::getline(fields >> std::ws, rest);
        const std::size_t eq = rest.find(L'=');
        if (eq != std::wstring::npos)
            answers[{kind, number, rest.substr(0, eq)}] = rest.substr(eq + 1);
    }
}

__attribute__((visibility("default"))) int FakeMediaInfo_LiveObjects() {
    std::lock_guard lock(tableMutex);
    return liveObjects;
}

__attribute__((visibility("default"))) void* MediaInfo_New() {
    std::lock_guard lock(tableMutex);
    ++liveObjects;
    // The handle only has to be a distinct pointer that MediaInfo_Delete can free; its int is
    // never read.
    return new int(0);
}

__attribute__((visibility("default"))) void MediaInfo_Delete(void* handle) {
    std::lock_guard lock(tableMutex);
    --liveObjects;
    delete static_cast<int*>(handle);
}

__attribute__((visibility("default"))) std::size_t MediaInfo_Open(void*, const wchar_t*) {
    std::lock_guard lock(tableMutex);
    return openResult;
}

__attribute__((visibility("default"))) void MediaInfo_Close(void*) {}

__attribute__((visibility("default"))) const wchar_t* MediaInfo_Inform(void*, std::size_t) {
    return Result(L"fake report");
}

__attribute__((visibility("default"))) const wchar_t*
MediaInfo_Get(void*, int kind, std::size_t number, const wchar_t* parameter, int, int) {
    std::lock_guard lock(tableMutex);
    // A duplicate table line overwrote the earlier one, so the last answer given for a key is the
    // one found.
    const auto found = answers.find({kind, number, parameter});
    return Result(found == answers.end() ? std::wstring() : found->second);
}

// Options are accepted and answered with an empty text.
__attribute__((visibility("default"))) const wchar_t* MediaInfo_Option(void*, const wchar_t*,
                                                                       const wchar_t*) {
    return Result(L"");
}

} // extern "C"
