// Failures of the system: their error numbers, and the reason in words that the error
// report shows with the file's name.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files_internal.h"

namespace kal {

int error_from_errno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 63;
    case EEXIST:
    case ENOTEMPTY:
      return 64;
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
    case EAGAIN:
      return 75;
    case EMFILE:
    case ENFILE:
      return 66;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
      return 67;
    case ENOMEDIUM:
    case ENOTCONN:
    case ESTALE:
      return 72;
    case EROFS:
      return 73;
    case EILSEQ:
    case ELOOP:
      return 55;
    case ENAMETOOLONG:
      return 61;
    case ENODEV:
    case ENXIO:
      return 60;
    case EMEDIUMTYPE:
      return 71;
    case EDEADLK:
    case ENOLCK:
      return 59;
    case ENOTSUP:
    case ENOSYS:
      return 28;
    case EINVAL:
      return 5;
    case ENOMEM:
      return 7;
    default:
      return 27;
  }
}

namespace file_detail {

Sjis failure_reason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "使う権限がありません（書込か読込が許されていません）";
    case ENOSPC:
    case EDQUOT:
      return "ディスクがいっぱいです";
    case EFBIG:
      return "ファイルが大きすぎます";
    case EIO:
      return "ディスクの読み書きに失敗しました";
    case EROFS:
      return "書込のできないディスクです";
    case ENOENT:
    case ENOTDIR:
      return "ファイルかフォルダがありません";
    case EEXIST:
    case ENOTEMPTY:
      return "同じ名前のファイルがあります";
    case EISDIR:
      return "フォルダなのでファイルとして使えません";
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return "他のプログラムが使用中です";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case ENAMETOOLONG:
      return "名前が長すぎます";
    case EILSEQ:
    case ELOOP:
      return "使えない名前です";
    case ENOMEM:
      return "メモリが足りません";
    default:
      return "システムのエラーです（番号 " + std::to_string(err) + "）";
  }
}

Sjis not_a_file_reason(mode_t kind) {
  if (S_ISDIR(kind)) return failure_reason(EISDIR);
  if (S_ISFIFO(kind)) return "名前付きパイプ（FIFO）なのでファイルとして読めません";
  if (S_ISCHR(kind) || S_ISBLK(kind)) return "デバイスなのでファイルとして読めません";
  if (S_ISSOCK(kind)) return "ソケットなのでファイルとして読めません";
  return "普通のファイルではないので読めません";
}

Sjis not_a_file_to_delete_reason(mode_t kind) {
  if (S_ISFIFO(kind)) return "名前付きパイプ（FIFO）なので削除できません";
  if (S_ISCHR(kind) || S_ISBLK(kind)) return "デバイスなので削除できません";
  if (S_ISSOCK(kind)) return "ソケットなので削除できません";
  return "普通のファイルではないので削除できません";
}

Sjis long_line_reason(long line) {
  return std::to_string(line) + "行目が長すぎます（1行は" + std::to_string(Files::kMaxLine) + "バイトまで）";
}

namespace {
Sjis code_point_text(char32_t character) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Sjis code = "U+";
  for (int shift = character > 0xFFFFF ? 20 : character > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4)
    code += kHex[(character >> shift) & 15];
  return code;
}
}  // namespace

Sjis no_sjis_form_reason(long line, char32_t character) {
  return "UTF-8 のテキストで、" + std::to_string(line) + "行目の文字 " + code_point_text(character) +
         " はシフトJISにないので読込めません（シフトJISの文字だけにして保存し直してください）";
}

Sjis encoding_chosen_words(const OutsideText& read, const Sjis& name) {
  if (read.both_line > 0)
    return "UTF-8 としても読めますが、" + std::to_string(read.both_line) + "行目の文字 " +
           code_point_text(read.character) +
           " がシフトJISにないので、シフトJISのテキストとして読みました: " + name;
  if (!read.converted) return "UTF-8 としても読めますが、シフトJISのテキストとして読みました: " + name;
  return "シフトJISとしても読めますが、UTF-8 のテキストとして読みました: " + name;
}

Sjis too_large_reason() {
  return "ジョブのファイルにしては大きすぎます（" + std::to_string(Files::kMaxJobFile) + "バイトまで）";
}

}  // namespace file_detail

void Files::fail_for(int number, Sjis reason, const std::string& path, Loc at) {
  last_failure_ = Failure{number, static_cast<int>(at.line()), std::move(reason), utf8_to_sjis(path)};
  rt_.fail(number, at);
}

bool Files::fail_if_folder_missing(int err, const std::string& path, Loc at) {
  if (err != ENOENT && err != ENOTDIR) return false;
  const std::string folder = file_detail::parent_of(path);
  struct stat st;
  if (folder.empty() || (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return false;
  fail_for(76, "フォルダがありません", folder, at);
  return true;
}

int Files::system_failure(int err, const std::string& path, Loc at) {
  Failure f;
  f.number = error_from_errno(err);
  f.line = static_cast<int>(at.line());
  f.reason = file_detail::failure_reason(err);
  f.name = utf8_to_sjis(path);
  last_failure_ = f;
  return f.number;
}

void Files::fail_system(int err, const std::string& path, Loc at) {
  rt_.fail(system_failure(err, path, at), at);
}

}  // namespace kal
