#pragma once
// Result codes of engine calls that can fail, each with a readable text.

namespace engine {

enum class Error {
    Ok,
    Failed,
    InvalidParameter,
    FileNotFound,
    FileCantOpen,
    FileCantRead,
    FileCantWrite,
    FileCorrupt,
    FileNotRegular,
    FileTooLarge,
    FileLinkBroken,
    ParseError,
    OutOfMemory,
    Busy,
    CantCreate,
    AlreadyInUse,
    Unavailable,
    Timeout,
};

inline const char* error_text(Error error) {
    switch (error) {
        case Error::Ok: return "ok";
        case Error::Failed: return "failed";
        case Error::InvalidParameter: return "invalid parameter";
        case Error::FileNotFound: return "file not found";
        case Error::FileCantOpen: return "file cannot be opened";
        case Error::FileCantRead: return "file cannot be read";
        case Error::FileCantWrite: return "file cannot be written";
        case Error::FileCorrupt: return "file is corrupt";
        case Error::FileNotRegular: return "not a regular file";
        case Error::FileTooLarge: return "file is larger than the cap for its kind";
        case Error::FileLinkBroken: return "the link's target cannot be reached";
        case Error::ParseError: return "parse error";
        case Error::OutOfMemory: return "out of memory";
        case Error::Busy: return "busy";
        case Error::CantCreate: return "cannot create";
        case Error::AlreadyInUse: return "already in use";
        case Error::Unavailable: return "unavailable";
        case Error::Timeout: return "timed out";
    }
    return "unknown error";
}

}  // namespace engine
