#pragma once
// The file operations in which Linux and Windows differ, each behind one
// name: platform/posix/Files.cpp and platform/win32/Files.cpp implement
// them, and the build takes the one of its platform.

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Flags every open(2) of a file adds to its own: the descriptor is not
// inherited by programs started later, and the bytes are read and written as
// they are (Windows would otherwise turn line ends around and stop reading
// at a 0x1A byte).
int FileOpenFlags();

// Opens the file at path with the open(2) flags given (FileOpenFlags is
// added) and mode for a file it creates, when it is a regular file, without
// ever waiting: a FIFO would hold the open until its other end came, a
// device may wait for the device. Anything but a regular file at path is
// refused. The descriptor, ready for plain blocking reads and writes; or -1
// with the reason in why ("it is a FIFO", "it is a device", "it is a
// folder", "it is a socket", or the system's text of the error) and errno
// set. notRegular, when given, tells a refusal apart from a failed open.
// Linux: the type is looked at by name, then the file is opened with
// O_NONBLOCK and O_NOCTTY and looked at again by its descriptor (the name
// may have changed hands in between), and O_NONBLOCK is cleared. Windows:
// GetFileType on the opened handle.
int OpenRegularFile(const std::string& path, int flags, int mode, std::string& why,
                    bool* notRegular = nullptr);

// Why a file of this type (a stat's st_mode) is not a regular file: the
// texts of OpenRegularFile ("it is a folder", ...).
const char* NotRegularFileText(mode_t mode);

// Reading and writing a standard stream as bytes (for data piped in or out);
// nothing to do on Linux.
void SetBinaryMode(std::FILE* stream);

// Puts what was written to the file on the disk: fsync. False, with errno
// set, when that failed.
bool SyncFile(int fd);
// The same for the data alone, the file's times may follow later: fdatasync.
bool SyncFileData(int fd);
// Puts a rename or a new name in dir on the disk (Linux: fsync of the
// folder). Nothing on Windows, where MoveFileOver writes through.
void SyncDirectory(const std::string& dir);

// The file a save to path replaces: a symbolic link is followed to its
// target, anything else is path itself.
std::string ResolveSaveTarget(const std::string& path);

// Gives the file open as fd the permission bits of mode (those of the file
// it is to replace). Windows keeps no such bits: nothing happens there.
void CopyFileMode(int fd, mode_t mode);

// Replaces to with from in one step: a reader sees the old file or the new
// one, never none or half of one. False, with the reason in error, when it
// failed; from is then still there. Linux: rename. Windows: MoveFileEx,
// replacing an existing file and writing through to the disk.
bool MoveFileOver(const std::string& from, const std::string& to, std::string& error);

// The characters that end a folder name in a path: "/" (and "\\" on
// Windows).
const char* PathSeparators();

// Takes the exclusive lock on the file open as fd without waiting: false when
// another program holds it. The lock goes with the descriptor's close.
// Linux: flock. Windows: LockFileEx on the whole file.
bool LockFileExclusive(int fd);

// The last modification of the file at path, in nanoseconds since 1970 (0
// when it cannot be read). Linux: st_mtim. Windows: the last write time
// (stat there keeps whole seconds only).
int64_t ModifiedTimeNs(const std::string& path);

// Which file is at path, as two numbers a copy of it does not share (the
// receive journal names its document by them). Linux: the device and the
// inode. Windows: the volume serial number and the file index
// (GetFileInformationByHandle). False when the file cannot be reached.
bool FileIdentity(const std::string& path, uint64_t& volume, uint64_t& index);

// Removes the file at path that is open as fd, and closes fd. Linux: the
// name goes first, so the lock on it is held to the end; Windows removes no
// open file, so the descriptor is closed first.
void RemoveOpenFile(int fd, const std::string& path);

// Makes the folder dir (private to the user on Linux: mode 0700). False, with
// errno set (EEXIST when it is there already), when it was not made.
bool MakeFolder(const std::string& dir);

// Whether a file, a folder or a link (even a broken one) is at path.
bool PathExists(const std::string& path);

// The folder of the journals of untitled documents: Linux
// $XDG_STATE_HOME/corvane or ~/.local/state/corvane; Windows
// %LOCALAPPDATA%\Corvane, or the temporary folder's Corvane without it.
std::string StateFolder();
