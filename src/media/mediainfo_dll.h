#pragma once

// Run-time binding of the MediaInfo library's C interface. The library is loaded
// from a configurable path; the first library loaded stays for the whole run.
// The wide-character set takes and returns wchar_t texts (UTF-32 here).

#include <QString>

#include <cstddef>

enum TMediaInfoStreamKind : int {
    mskGeneral = 0,
    mskVideo = 1,
    mskAudio = 2,
    mskText = 3,
    mskOther = 4,
    mskImage = 5,
    mskMenu = 6,
};

constexpr int MediaInfoInfoText = 1;   // kind of info: the value as text
constexpr int MediaInfoSearchName = 0; // kind of search: by parameter name

struct TMediaInfoApi {
    using TNew = void* (*)();
    using TDelete = void (*)(void*);
    using TOpen = std::size_t (*)(void*, const wchar_t*);
    using TClose = void (*)(void*);
    using TInform = const wchar_t* (*)(void*, std::size_t);
    using TGetI = const wchar_t* (*)(void*, int, std::size_t, std::size_t, int);
    using TGet = const wchar_t* (*)(void*, int, std::size_t, const wchar_t*, int, int);
    using TOption = const wchar_t* (*)(void*, const wchar_t*, const wchar_t*);
    using TStateGet = std::size_t (*)(void*);
    using TCountGet = std::size_t (*)(void*, int, std::size_t);

    using TNewA = void* (*)();
    using TDeleteA = void (*)(void*);
    using TOpenA = std::size_t (*)(void*, const char*);
    using TCloseA = void (*)(void*);
    using TInformA = const char* (*)(void*, std::size_t);
    using TGetIA = const char* (*)(void*, int, std::size_t, std::size_t, int);
    using TGetA = const char* (*)(void*, int, std::size_t, const char*, int, int);
    using TOptionA = const char* (*)(void*, const char*, const char*);
    using TStateGetA = std::size_t (*)(void*);
    using TCountGetA = std::size_t (*)(void*, int, std::size_t);

    TNew MediaInfo_New = nullptr;
    TDelete MediaInfo_Delete = nullptr;
    TOpen MediaInfo_Open = nullptr;
    TClose MediaInfo_Close = nullptr;
    TInform MediaInfo_Inform = nullptr;
    TGetI MediaInfo_GetI = nullptr;
    TGet MediaInfo_Get = nullptr;
    TOption MediaInfo_Option = nullptr;
    TStateGet MediaInfo_State_Get = nullptr;
    TCountGet MediaInfo_Count_Get = nullptr;

    TNewA MediaInfoA_New = nullptr;
    TDeleteA MediaInfoA_Delete = nullptr;
    TOpenA MediaInfoA_Open = nullptr;
    TCloseA MediaInfoA_Close = nullptr;
    TInformA MediaInfoA_Inform = nullptr;
    TGetIA MediaInfoA_GetI = nullptr;
    TGetA MediaInfoA_Get = nullptr;
    TOptionA MediaInfoA_Option = nullptr;
    TStateGetA MediaInfoA_State_Get = nullptr;
    TCountGetA MediaInfoA_Count_Get = nullptr;

    // Everything the analysis calls is present.
    bool CanAnalyse() const {
        return MediaInfo_New && MediaInfo_Delete && MediaInfo_Open && MediaInfo_Close &&
               MediaInfo_Inform && MediaInfo_Get && MediaInfo_Option;
    }
};

// Loads the library at libraryPath unless one is loaded already, then binds every
// entry point it exports. True when a library is held. Safe from any thread.
bool LoadMediaInfoLibrary(const QString& libraryPath);

// The bound entry points; all empty before the first successful load.
const TMediaInfoApi& MediaInfoDll();
