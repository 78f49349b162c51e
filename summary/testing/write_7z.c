/* Writes a 7z (one solid block, as libarchive's writer makes it) of entries given as NAME=zeros:N
 * (N bytes of zeros), NAME=file:PATH (a file's bytes) or NAME=names:N:LENGTH (N empty entries,
 * NAME followed by a number padded to LENGTH), for the hostile inputs (hostile_inputs.sh).
 * Usage: write_7z OUT.7z ENTRY... */
#include <archive.h>
#include <archive_entry.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void add(struct archive* out, const char* name, long long size, FILE* from) {
  struct archive_entry* entry = archive_entry_new();
  static char block[1 << 16];
  archive_entry_set_pathname(entry, name);
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, size);
  archive_entry_set_mtime(entry, 1800000000, 0);
  if (archive_write_header(out, entry) != ARCHIVE_OK) {
    fprintf(stderr, "%s\n", archive_error_string(out));
    exit(1);
  }
  memset(block, 0, sizeof block);
  for (long long left = size; left > 0;) {
    size_t piece = left < (long long)sizeof block ? (size_t)left : sizeof block;
    if (from && fread(block, 1, piece, from) != piece) exit(1);
    if (archive_write_data(out, block, piece) < 0) exit(1);
    left -= (long long)piece;
  }
  archive_entry_free(entry);
}

int main(int argc, char** argv) {
  struct archive* out = archive_write_new();
  if (argc < 3 || archive_write_set_format_7zip(out) != ARCHIVE_OK ||
      archive_write_open_filename(out, argv[1]) != ARCHIVE_OK)
    return 2;
  for (int i = 2; i < argc; ++i) {
    char* what = strchr(argv[i], '=');
    if (!what) return 2;
    *what++ = '\0';
    if (strncmp(what, "zeros:", 6) == 0) {
      add(out, argv[i], atoll(what + 6), NULL);
    } else if (strncmp(what, "file:", 5) == 0) {
      FILE* from = fopen(what + 5, "rb");
      if (!from) return 1;
      fseek(from, 0, SEEK_END);
      long long size = ftell(from);
      fseek(from, 0, SEEK_SET);
      add(out, argv[i], size, from);
      fclose(from);
    } else if (strncmp(what, "names:", 6) == 0) {
      long count = atol(what + 6);
      int length = atoi(strchr(what + 6, ':') + 1);
      char* name = malloc((size_t)length + 32);
      for (long n = 0; n < count; ++n) {
        snprintf(name, (size_t)length + 32, "%s%0*ld", argv[i], length - (int)strlen(argv[i]), n);
        add(out, name, 0, NULL);
      }
      free(name);
    } else {
      return 2;
    }
  }
  return archive_write_close(out) == ARCHIVE_OK ? 0 : 1;
}
