// Channels: opening and closing files, and the print statements' output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files_internal.h"

namespace kal {

using namespace file_detail;

Files::~Files() {
  for (int n = 1; n <= kChannels; ++n) {
    Channel* c = channels_[n].get();
    if (!c) continue;
    if (c->temp.empty()) {
      flush(*c);
      ::close(c->fd);
    } else {
      // A save never closed is unfinished: the job file stays as it was.
      remove_temporary(c->temp, c->temp_device, c->temp_inode);
      ::close(c->fd);
    }
  }
  for (const PairSave::HeldFile& h : pair_->held) {
    remove_temporary(h.temp, h.temp_device, h.temp_inode);
    if (h.fd >= 0) ::close(h.fd);
  }
}

bool Files::open_on_channel(const std::string& path) const {
  for (const auto& c : channels_)
    if (c && c->path == path) return true;
  return false;
}

Files::Channel* Files::channel(int n, Loc at) {
  if (n < 1 || n > kChannels) {
    rt_.fail(50, at);
    return nullptr;
  }
  if (!channels_[n]) {
    rt_.fail(57, at);
    return nullptr;
  }
  return channels_[n].get();
}

Files::Channel* Files::read_channel(int n, Loc at) {
  Channel* c = channel(n, at);
  if (c && c->mode != FileMode::Input && !c->device) {
    rt_.fail(51, at);
    return nullptr;
  }
  return c;
}

Files::Channel* Files::write_channel(int n, Loc at) {
  Channel* c = channel(n, at);
  if (c && c->mode == FileMode::Input && !c->device) {
    rt_.fail(51, at);
    return nullptr;
  }
  return c;
}

bool Files::is_open(int channel) const {
  return channel >= 1 && channel <= kChannels && channels_[channel] != nullptr;
}

// Hands the pending bytes to the system. After a failure errno tells why; the channel
// keeps no bytes, so a file that lost some is never written on as if whole.
bool Files::flush(Channel& c) const {
  if (c.device || c.mode == FileMode::Input || c.out.empty()) return !c.failed;
  std::size_t done = 0;
  while (done < c.out.size()) {
    ssize_t w = -1;
    if (int e = injected_fault(Step::Write, c.path)) {
      errno = e;
    } else {
      w = ::write(c.fd, c.out.data() + done, c.out.size() - done);
    }
    if (w < 0) {
      if (errno == EINTR) continue;
      c.out.clear();
      c.failed = true;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      c.out.clear();
      c.failed = true;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  if (c.keeps_digest) c.digest.add(c.out);
  c.out.clear();
  c.handed += done;
  // A job file is flushed to the disk before it replaces the old one: its bytes are
  // sent on their way as they are written, so that the flush at its end waits for
  // little more than the last of them. (A scratch file waits for no flush.)
  if (!c.temp.empty() && !c.scratch && c.handed - c.on_way >= kSendOnAt) {
    ::sync_file_range(c.fd, static_cast<off_t>(c.on_way), static_cast<off_t>(c.handed - c.on_way),
                      SYNC_FILE_RANGE_WRITE);
    c.on_way = c.handed;
  }
  return true;
}

bool Files::flush_all(Loc at) {
  for (auto& c : channels_)
    if (c && !c->failed && !flush(*c)) {
      // Met here first: the file that lost its bytes is named, and what was to be done
      // now is not.
      fail_system(errno, c->path, at);
      return false;
    }
  return true;
}

bool Files::write_bytes(Channel& c, std::string_view bytes, Loc at) {
  if (c.failed) return false;  // already reported; the rest of the file is not written
  if (!c.device) c.out.append(bytes);
  // The column counts from the last CR; a tab moves it to the next multiple of 8 and an
  // LF leaves it as it is.
  std::string_view tail = bytes;
  if (const void* cr = ::memrchr(tail.data(), kCr, tail.size())) {
    c.column = 0;
    tail.remove_prefix(static_cast<std::size_t>(static_cast<const char*>(cr) - tail.data()) + 1);
  }
  if (tail.find('\t') == std::string_view::npos && tail.find(kLf) == std::string_view::npos) {
    c.column += static_cast<int>(tail.size());
  } else {
    for (char b : tail) {
      if (b == '\t') {
        c.column = (c.column / 8 + 1) * 8;
      } else if (b != kLf) {
        ++c.column;
      }
    }
  }
  if (c.device) {
    c.device->write(bytes, at);
    return true;
  }
  if (c.out.size() >= kFlushAt && !flush(c)) {
    fail_system(errno, c.path, at);
    return false;
  }
  return true;
}

void Files::open(const Sjis& name, FileMode mode, int channel, Loc at) {
  open_channel(name, mode, channel, false, WritePurpose::UserOutput, at);
}

void Files::open(const Sjis& name, FileMode mode, int channel, WritePurpose purpose, Loc at) {
  open_channel(name, mode, channel, false, purpose, at);
}

void Files::open_channel(const Sjis& name, FileMode mode, int channel, bool replace, WritePurpose purpose,
                         Loc at, bool whole) {
  if (channel < 1 || channel > kChannels) {
    rt_.fail(50, at);
    return;
  }
  if (channels_[channel]) {
    rt_.fail(52, at);
    return;
  }
  if (open_device && is_serial_device_name(name)) {
    std::unique_ptr<ChannelDevice> d = open_device(name, at);
    if (!d) return;
    auto c = std::make_unique<Channel>();
    c->mode = FileMode::Append;
    c->name = name;
    c->device = std::move(d);
    channels_[channel] = std::move(c);
    return;
  }
  auto n = file_name(name, at);
  if (!n || !flush_all(at)) return;
  auto c = std::make_unique<Channel>();
  c->mode = mode;
  c->path = n->path;
  c->name = n->name;
  if (mode == FileMode::Input) {
    // Opening a job file is a look at its job.
    n = settled(name, n);
    if (raise_stuck(n->path, at)) return;
    c->path = n->path;
    c->name = n->name;
    if (!read_job_input(*n, c->data, at)) return;
    channels_[channel] = std::move(c);
    return;
  }
  if (!gate(*n, purpose, at, mode != FileMode::Append)) return;

  if (mode == FileMode::Output && (whole || is_job_file(*n))) {
    if (!replace && (path_exists(n->path) || is_pending_name(n->path))) {
      fail_system(EEXIST, n->path, at);
      return;
    }
    open_job_file(*n, channel, at);
    if (Channel* made = channels_[channel].get()) {
      made->program = purpose == WritePurpose::ProgramFile;
      made->scratch = made->program && is_scratch_file(*n);
      if (made->scratch) made->keeps_digest = false;
    }
    return;
  }
  // Append reads the last byte to write over a final Ctrl+Z.
  int flags = O_CLOEXEC | O_CREAT | (mode == FileMode::Output ? O_WRONLY | O_EXCL : O_RDWR);
  int fd = -1;
  if (int e = injected_fault(Step::Create, n->path)) {
    errno = e;
  } else {
    fd = ::open(n->path.c_str(), flags, 0666);
  }
  if (fd < 0) {
    const int err = errno;
    if (!fail_if_folder_missing(err, n->path, at)) fail_system(err, n->path, at);
    return;
  }
  if (mode == FileMode::Append) {
    off_t end = ::lseek(fd, 0, SEEK_END);
    char last = 0;
    if (end > 0 && ::pread(fd, &last, 1, end - 1) == 1 && last == kCtrlZ) --end;
    if (end < 0 || ::lseek(fd, end, SEEK_SET) < 0) {
      int err = errno;
      ::close(fd);
      fail_system(err, n->path, at);
      return;
    }
  }
  c->fd = fd;
  // Appended to, the name the save dialog chose is on the disk now.
  pending_name_used(c->path);
  channels_[channel] = std::move(c);
}

int Files::close_one(int n, Loc at) {
  std::unique_ptr<Channel> c = std::move(channels_[n]);
  if (c->device || c->mode == FileMode::Input) return 0;
  int err = 0;
  bool reported = c->failed;
  if (!flush(*c) && !reported) err = system_failure(errno, c->path, at);
  if (!c->temp.empty()) {
    int finished = finish_job_file(*c, at);
    return err ? err : finished;
  }
  int closed = ::close(c->fd) == 0 ? 0 : errno;
  if (const int e = injected_fault(Step::Close, c->path)) closed = e;
  if (closed != 0 && !c->failed) err = system_failure(closed, c->path, at);
  // A job file this run changed in place (appended to) is as this run saved it.
  if (known_.count(resolved_name(c->path).value_or(c->path))) know_as_saved(c->path);
  return err;
}

void Files::close(std::initializer_list<int> channels, Loc at) {
  int err = 0;
  auto one = [&](int n) {
    if (n < 1 || n > kChannels || !channels_[n]) return;
    int e = close_one(n, at);
    if (e && !err) err = e;
  };
  if (channels.size() == 0) {
    for (int n = 1; n <= kChannels; ++n) one(n);
  } else {
    for (int n : channels) one(n);
  }
  if (err) rt_.fail(err, at);
}

namespace {

// The output of a channel open to nowhere: counted, and dropped.
class Dropping : public ChannelDevice {
 public:
  void write(std::string_view bytes, Loc) override { dropped += bytes.size(); }
  std::optional<Sjis> read_line(Loc) override { return std::nullopt; }
  std::optional<Sjis> read_field(Loc) override { return std::nullopt; }
  std::optional<Sjis> read_chars(std::size_t, Loc) override { return std::nullopt; }
  std::size_t waiting() override { return 0; }
  std::uintmax_t dropped = 0;
};

}  // namespace

void Files::open_dropping(int channel, Loc at) {
  if (channel < 1 || channel > kChannels) {
    rt_.fail(50, at);
    return;
  }
  if (channels_[channel]) {
    rt_.fail(52, at);
    return;
  }
  auto c = std::make_unique<Channel>();
  c->mode = FileMode::Output;
  c->device = std::make_unique<Dropping>();
  channels_[channel] = std::move(c);
}

std::uintmax_t Files::dropped_bytes(int channel) const {
  if (!is_open(channel)) return 0;
  const auto* d = dynamic_cast<const Dropping*>(channels_[channel]->device.get());
  return d ? d->dropped : 0;
}

std::vector<Files::Failure> Files::close_work_files_at_end() {
  std::vector<Failure> failed;
  if (work_native_.empty()) return failed;
  const std::optional<Failure> kept = last_failure_;
  for (int n = 1; n <= kChannels; ++n) {
    const Channel* c = channels_[n].get();
    if (!c || c->device || c->mode == FileMode::Input || file_detail::parent_of(c->path) != work_native_)
      continue;
    last_failure_.reset();
    if (close_one(n, Loc::current()) != 0 && last_failure_) failed.push_back(*last_failure_);
  }
  last_failure_ = kept;
  return failed;
}

Sjis Files::capture_output(int channel, const std::function<void()>& write) {
  // The memory a capture prints to: a device that keeps what is written and gives nothing
  // to read.
  class Memory : public ChannelDevice {
   public:
    explicit Memory(Sjis& out) : out_(out) {}
    void write(std::string_view bytes, Loc) override { out_.append(bytes); }
    std::optional<Sjis> read_line(Loc) override { return std::nullopt; }
    std::optional<Sjis> read_field(Loc) override { return std::nullopt; }
    std::optional<Sjis> read_chars(std::size_t, Loc) override { return std::nullopt; }
    std::size_t waiting() override { return 0; }

   private:
    Sjis& out_;
  };
  if (channel < 1 || channel > kChannels) {
    rt_.fail(50, Loc::current());
    return {};
  }
  Sjis out;
  // The memory is dropped when the capture ends (`write` prints on the channel and may
  // close it; it opens no file there).
  struct SetAside {
    std::unique_ptr<Channel>& slot;
    std::unique_ptr<Channel> kept;
    ~SetAside() { slot = std::move(kept); }
  } aside{channels_[static_cast<std::size_t>(channel)],
          std::move(channels_[static_cast<std::size_t>(channel)])};
  auto memory = std::make_unique<Channel>();
  memory->mode = FileMode::Output;
  memory->device = std::make_unique<Memory>(out);
  aside.slot = std::move(memory);
  write();
  return out;
}

// ---- output ----

void Files::print(int channel, std::string_view bytes, Loc at) {
  if (Channel* c = write_channel(channel, at)) write_bytes(*c, bytes, at);
}

void Files::next_zone(int channel, Loc at) {
  if (Channel* c = write_channel(channel, at))
    write_bytes(*c, std::string(static_cast<std::size_t>(kZone - c->column % kZone), ' '), at);
}

void Files::newline(int channel, Loc at) {
  if (Channel* c = write_channel(channel, at)) write_bytes(*c, "\r\n", at);
}

int Files::column(int channel, Loc at) {
  Channel* c = write_channel(channel, at);
  return c ? c->column : 0;
}

void Files::tab(int channel, int n, Loc at) {
  Channel* c = write_channel(channel, at);
  if (!c) return;
  if (n < 0 || n > 255) {
    rt_.fail(5, at);
    return;
  }
  if (c->column <= n) {
    write_bytes(*c, std::string(static_cast<std::size_t>(n - c->column), ' '), at);
  } else {
    write_bytes(*c, "\r\n" + std::string(static_cast<std::size_t>(n), ' '), at);
  }
}

}  // namespace kal
