#include "PadNode.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// Linked into the program, this library comes before the C library where the dynamic
// linker looks for a function, so its open, read, ioctl and close are the whole process's,
// SDL's (loaded at run time) among them. All but the node's files go on to the C library's.

namespace {

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

int CloseNext(int fd)
{
    static const auto next = Next<int (*)(int)>("close");
    return next(fd);
}

struct File {
    int reader; // the end the opener holds
    int writer; // ours, -1 once the pad is pulled out
};

// Never destroyed: files are closed until the very end of the process.
struct Node {
    std::mutex lock;
    std::string path;
    bool plugged = false;
    std::vector<File> files;

    bool Is(const char* opened) const { return plugged && path == opened; }

    File* FileOf(int fd)
    {
        const auto found =
            std::find_if(files.begin(), files.end(), [fd](const File& file) { return file.reader == fd; });
        return found == files.end() ? nullptr : &*found;
    }

    int Open(int flags)
    {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0)
            return -1;
        if (flags & O_NONBLOCK)
            fcntl(ends[0], F_SETFL, O_NONBLOCK);
        files.push_back({ends[0], ends[1]});
        return ends[0];
    }
};

Node& TheNode()
{
    static Node* const node = new Node;
    return *node;
}

// The pad: the buttons and axes xpad gives an Xbox 360 pad, which SDL's database knows.
constexpr int Events[] = {EV_SYN, EV_KEY, EV_ABS};
constexpr int Buttons[] = {BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR};
constexpr int Axes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
constexpr char Name[] = "Microsoft X-Box 360 pad";

input_absinfo AxisInfo(int axis)
{
    switch (axis) {
    case ABS_X:
    case ABS_Y:
    case ABS_RX:
    case ABS_RY: return {0, -32768, 32767, 16, 128, 0};
    case ABS_Z:
    case ABS_RZ: return {0, 0, 255, 0, 0, 0};
    case ABS_HAT0X:
    case ABS_HAT0Y: return {0, -1, 1, 0, 0, 0};
    default: return {};
    }
}

// A bit field of `bits` bits, of which `set` are on, copied as the kernel does: as much
// as the caller's buffer holds, in whole longs.
int CopyBits(void* to, unsigned size, int bits, std::span<const int> set = {})
{
    std::vector<unsigned char> field((bits + 8 * sizeof(long) - 1) / (8 * sizeof(long)) * sizeof(long));
    for (const int bit : set)
        field[bit / 8] = static_cast<unsigned char>(field[bit / 8] | 1 << (bit % 8));
    const std::size_t length = std::min<std::size_t>(size, field.size());
    std::memcpy(to, field.data(), length);
    return static_cast<int>(length);
}

int Fail(int error)
{
    errno = error;
    return -1;
}

// The evdev questions SDL 2.26 asks of a pad (the game asks none), answered for the idle
// pad; any other fails as a question the kernel does not know.
int Answer(unsigned long request, void* arg)
{
    if (_IOC_TYPE(request) != 'E' || _IOC_DIR(request) != _IOC_READ)
        return Fail(EINVAL);
    const unsigned size = _IOC_SIZE(request);
    const unsigned number = _IOC_NR(request);
    if (request == EVIOCGVERSION) {
        *static_cast<int*>(arg) = EV_VERSION;
        return 0;
    }
    if (request == EVIOCGID) {
        *static_cast<input_id*>(arg) = {BUS_USB, 0x045e, 0x028e, 0x0114};
        return 0;
    }
    if (number == _IOC_NR(EVIOCGNAME(0))) {
        const unsigned length = std::min<unsigned>(size, sizeof Name);
        std::memcpy(arg, Name, length);
        return length;
    }
    if (number == _IOC_NR(EVIOCGUNIQ(0)) || number == _IOC_NR(EVIOCGPHYS(0)))
        return Fail(ENOENT); // SDL pairs a pad with its motion sensors by these; it has none
    if (number == _IOC_NR(EVIOCGPROP(0)))
        return CopyBits(arg, size, INPUT_PROP_CNT);
    if (number == _IOC_NR(EVIOCGKEY(0))) // nothing held
        return CopyBits(arg, size, KEY_CNT);
    if (number >= _IOC_NR(EVIOCGABS(0)) && number < _IOC_NR(EVIOCGABS(ABS_CNT))) {
        *static_cast<input_absinfo*>(arg) = AxisInfo(static_cast<int>(number - _IOC_NR(EVIOCGABS(0))));
        return 0;
    }
    switch (number - _IOC_NR(EVIOCGBIT(0, 0))) {
    case 0: return CopyBits(arg, size, EV_CNT, Events);
    case EV_KEY: return CopyBits(arg, size, KEY_CNT, Buttons);
    case EV_ABS: return CopyBits(arg, size, ABS_CNT, Axes);
    case EV_REL: return CopyBits(arg, size, REL_CNT);
    case EV_FF: return CopyBits(arg, size, FF_CNT);
    default: return Fail(EINVAL);
    }
}

void Write(int fd, int type, int code, int value)
{
    input_event event{};
    gettimeofday(&event.time, nullptr);
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    (void)!write(fd, &event, sizeof event);
}

} // namespace

namespace padnode {

void Plug(const char* path)
{
    Node& node = TheNode();
    const std::lock_guard guard(node.lock);
    node.path = path;
    node.plugged = true;
}

void Send(int type, int code, int value)
{
    Node& node = TheNode();
    const std::lock_guard guard(node.lock);
    for (const File& file : node.files) {
        if (file.writer < 0)
            continue;
        Write(file.writer, type, code, value);
        Write(file.writer, EV_SYN, SYN_REPORT, 0);
    }
}

void Unplug()
{
    Node& node = TheNode();
    const std::lock_guard guard(node.lock);
    node.plugged = false;
    for (File& file : node.files) {
        CloseNext(file.writer); // its reader wakes, and reads ENODEV
        file.writer = -1;
    }
}

int OpenFiles()
{
    Node& node = TheNode();
    const std::lock_guard guard(node.lock);
    return static_cast<int>(node.files.size());
}

} // namespace padnode

extern "C" {

// SDL and the game open the node with open (Qt's own files take open64); the mode is there
// only for a file being made.
int open(const char* path, int flags, ...)
{
    Node& node = TheNode();
    {
        const std::lock_guard guard(node.lock);
        if (node.Is(path))
            return node.Open(flags);
    }
    va_list rest;
    va_start(rest, flags);
    const bool making = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = making ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    Node& node = TheNode();
    {
        const std::lock_guard guard(node.lock);
        if (const File* file = node.FileOf(fd); file && file->writer < 0)
            return Fail(ENODEV);
    }
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    return next(fd, buffer, size);
}

int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list rest;
    va_start(rest, request);
    void* arg = va_arg(rest, void*);
    va_end(rest);
    Node& node = TheNode();
    {
        const std::lock_guard guard(node.lock);
        if (node.FileOf(fd))
            return Answer(request, arg);
    }
    static const auto next = Next<int (*)(int, unsigned long, ...)>("ioctl");
    return next(fd, request, arg);
}

int close(int fd)
{
    Node& node = TheNode();
    {
        const std::lock_guard guard(node.lock);
        if (File* file = node.FileOf(fd)) {
            if (file->writer >= 0)
                CloseNext(file->writer);
            node.files.erase(node.files.begin() + (file - node.files.data()));
        }
    }
    return CloseNext(fd);
}

} // extern "C"
