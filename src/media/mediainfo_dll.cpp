/*
 * Loads the MediaInfo shared library once per process and fills this module's TMediaInfoApi with
 * its entry points. LoadMediaInfoLibrary holds loadMutex for the whole load and keeps the handle
 * open for the rest of the run. Once a library is loaded, every later call returns true whatever
 * path it passes, and MediaInfoDll hands out the filled table.
 */
#include "media/mediainfo_dll.h"

#include <QFile>
#include <QMutex>

#include <dlfcn.h>

namespace {

QMutex loadMutex;
void* libraryHandle = nullptr;
TMediaInfoApi api;

// dlsym gives null for a name the library lacks, so that entry stays empty and CanAnalyse reports
// it.
template <typename T> void Bind(T& entry, const char* name) {
    entry = reinterpret_cast<T>(dlsym(libraryHandle, name));
}

} // namespace

bool LoadMediaInfoLibrary(const QString& libraryPath) {
    QMutexLocker lock(&loadMutex);
    // A library that is already loaded wins over any path passed later.
    if (libraryHandle) return true;
    if (libraryPath.isEmpty()) return false;
    // RTLD_NOW resolves the library's symbols at load time; RTLD_LOCAL keeps them from resolving
    // libraries loaded later.
    libraryHandle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!libraryHandle) return false;

    Bind(api.MediaInfo_New, "MediaInfo_New");
    Bind(api.MediaInfo_Delete, "MediaInfo_Delete");
    Bind(api.MediaInfo_Open, "MediaInfo_Open");
    Bind(api.MediaInfo_Close, "MediaInfo_Close");
    Bind(api.MediaInfo_Inform, "MediaInfo_Inform");
    Bind(api.MediaInfo_GetI, "MediaInfo_GetI");
    Bind(api.MediaInfo_Get, "MediaInfo_Get");
    Bind(api.MediaInfo_Option, "MediaInfo_Option");
    Bind(api.MediaInfo_State_Get, "MediaInfo_State_Get");
    Bind(api.MediaInfo_Count_Get, "MediaInfo_Count_Get");
    Bind(api.MediaInfoA_New, "MediaInfoA_New");
    Bind(api.MediaInfoA_Delete, "MediaInfoA_Delete");
    Bind(api.MediaInfoA_Open, "MediaInfoA_Open");
    Bind(api.MediaInfoA_Close, "MediaInfoA_Close");
    Bind(api.MediaInfoA_Inform, "MediaInfoA_Inform");
    Bind(api.MediaInfoA_GetI, "MediaInfoA_GetI");
    Bind(api.MediaInfoA_Get, "MediaInfoA_Get");
    Bind(api.MediaInfoA_Option, "MediaInfoA_Option");
    Bind(api.MediaInfoA_State_Get, "MediaInfoA_State_Get");
    Bind(api.MediaInfoA_Count_Get, "MediaInfoA_Count_Get");
    return true;
}

const TMediaInfoApi& MediaInfoDll() {
    // The entry points are written once, under the lock, before libraryHandle is
    // seen set; a caller reads them only after its own LoadMediaInfoLibrary.
    return api;
}
