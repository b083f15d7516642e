/* A stand-in for the Windows tools that the build script runs: vswhere.exe,
 * cl.exe (and clang-cl.exe), lib.exe, g++.exe and ar.exe. Which one it is
 * comes from the name it was started under. Each run writes one log file
 * into the directory that GLOSSMARK_STAND_IN_LOG names, so that runs side by
 * side never share a file:
 *
 *   tool <name>
 *   exe <its own path>
 *   env INCLUDE <value, or nothing>
 *   env PATH <value>
 *   arg <one line per argument>
 *
 * Then it does what the real tool does to its files, without compiling:
 *   - vswhere prints the file beside it that is named after the component
 *     that `-requires` asks for (what the real one prints for the instances
 *     that have it), or nothing, as the real one does when none has it;
 *     with `-prerelease`, the file of prereleases after it; in UTF-8 with
 *     `-utf8`, or else in a console code page;
 *   - cl fails as cl.exe does when the source does not exist, or when it
 *     includes a header and INCLUDE does not lead to vcruntime.h and
 *     corecrt.h, and otherwise writes the object that /Fo names;
 *   - lib checks that its inputs exist and writes /OUT:;
 *   - g++ writes -o, ar writes the archive after its operation letters, and
 *     a compiler wrapper (sccache, ccache) writes the /Fo or -o it is given.
 * The scripts replay the logged commands with real compilers on Linux. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static char own_path[MAX_PATH];
static char own_name[MAX_PATH];

/* The program's base name, lower case, without ".exe". */
static void read_own_name(void) {
  DWORD length = GetModuleFileNameA(NULL, own_path, MAX_PATH);
  const char* base = own_path;
  for (DWORD i = 0; i < length; ++i) {
    if (own_path[i] == '\\' || own_path[i] == '/') base = own_path + i + 1;
  }
  size_t n = 0;
  for (; base[n] != '\0' && n + 1 < sizeof own_name; ++n) {
    own_name[n] = (char)tolower((unsigned char)base[n]);
  }
  own_name[n] = '\0';
  if (n > 4 && strcmp(own_name + n - 4, ".exe") == 0) own_name[n - 4] = '\0';
}

static void log_run(int argc, char** argv) {
  const char* dir = getenv("GLOSSMARK_STAND_IN_LOG");
  if (dir == NULL) return;
  /* A new file for each run: the first free number after the tool's name. */
  char path[MAX_PATH];
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int n = 0; n < 1000 && handle == INVALID_HANDLE_VALUE; ++n) {
    snprintf(path, sizeof path, "%s\\%s-%03d.log", dir, own_name, n);
    handle = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, NULL);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "%s: cannot write a log in %s\n", own_name, dir);
    exit(3);
  }
  CloseHandle(handle);
  FILE* log = fopen(path, "wb");
  if (log == NULL) {
    fprintf(stderr, "%s: cannot write the log %s\n", own_name, path);
    exit(3);
  }
  const char* include = getenv("INCLUDE");
  const char* search = getenv("PATH");
  fprintf(log, "tool %s\nexe %s\nenv INCLUDE %s\nenv PATH %s\n", own_name,
          own_path, include ? include : "", search ? search : "");
  for (int i = 1; i < argc; ++i) fprintf(log, "arg %s\n", argv[i]);
  fclose(log);
}

static int exists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES;
}

static int write_file(const char* path, const char* what) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) {
    fprintf(stderr, "%s: cannot write %s '%s'\n", own_name, what, path);
    return 1;
  }
  fprintf(file, "written by the %s stand-in\n", own_name);
  fclose(file);
  return 0;
}

/* Whether some directory of INCLUDE holds `header`. */
static int include_has(const char* include, const char* header) {
  char dir[4096];
  const char* at = include;
  while (*at != '\0') {
    size_t n = strcspn(at, ";");
    if (n > 0 && n < sizeof dir - strlen(header) - 2) {
      memcpy(dir, at, n);
      snprintf(dir + n, sizeof dir - n, "\\%s", header);
      if (exists(dir)) return 1;
    }
    at += n;
    if (*at == ';') ++at;
  }
  return 0;
}

/* Prints the file of instances at `path`, if there is one: as it is with
 * `-utf8`, or else as the console's code page writes it, where each
 * character beyond ASCII is one byte (0x82). */
static void print_instances(const char* path, int utf8) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return;
  int c;
  while ((c = fgetc(file)) != EOF) {
    if (utf8 || c < 0x80) {
      putchar(c);
    } else if (c >= 0xC0) {
      putchar(0x82);
    }
  }
  fclose(file);
}

static int vswhere(int argc, char** argv) {
  const char* component = NULL;
  int utf8 = 0, prerelease = 0;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 < argc && strcmp(argv[i], "-requires") == 0) component = argv[i + 1];
    if (strcmp(argv[i], "-utf8") == 0) utf8 = 1;
    if (strcmp(argv[i], "-prerelease") == 0) prerelease = 1;
  }
  if (component == NULL) return 0;
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%s", own_path);
  char* slash = strrchr(path, '\\');
  if (slash == NULL) return 0;
  size_t room = sizeof path - (size_t)(slash + 1 - path);
  snprintf(slash + 1, room, "%s.txt", component);
  print_instances(path, utf8);
  if (prerelease) {
    snprintf(slash + 1, room, "%s.prerelease.txt", component);
    print_instances(path, utf8);
  }
  return 0;
}

/* Whether the file at `path` includes a header: the engine's sources do,
 * through the standard library's headers, which need INCLUDE; a probe that
 * includes nothing does not. */
static int includes_a_header(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return 0;
  char line[4096];
  int found = 0;
  while (!found && fgets(line, sizeof line, file) != NULL) {
    found = strstr(line, "#include") != NULL;
  }
  fclose(file);
  return found;
}

static int cl(int argc, char** argv) {
  const char* object = NULL;
  int sources = 0;
  int including = 0;
  int options_ended = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!options_ended && strcmp(arg, "--") == 0) {
      options_ended = 1;
    } else if (!options_ended && (arg[0] == '/' || arg[0] == '-')) {
      if (strncmp(arg, "/Fo", 3) == 0) object = arg + 3;
      /* The options that take their value as the next argument. */
      if (strcmp(arg, "/I") == 0 || strcmp(arg, "-I") == 0) ++i;
    } else {
      if (!exists(arg)) {
        printf("fatal error C1083: Cannot open source file: '%s': No such "
               "file or directory\n",
               arg);
        return 2;
      }
      including |= includes_a_header(arg);
      ++sources;
    }
  }
  if (sources == 0) {
    printf("cl : Command line error D8003 : missing source filename\n");
    return 2;
  }
  const char* include = getenv("INCLUDE");
  const char* headers[] = {"vcruntime.h", "corecrt.h"};
  for (int h = 0; including && h < 2; ++h) {
    if (include == NULL || !include_has(include, headers[h])) {
      printf("fatal error C1034: %s: no include path set\n", headers[h]);
      return 2;
    }
  }
  return object == NULL ? 0 : write_file(object, "the object");
}

static int lib(int argc, char** argv) {
  const char* out = NULL;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "/OUT:", 5) == 0) {
      out = argv[i] + 5;
    } else if (argv[i][0] != '/' && !exists(argv[i])) {
      printf("LINK : fatal error LNK1181: cannot open input file '%s'\n",
             argv[i]);
      return 2;
    }
  }
  if (out == NULL) {
    printf("LINK : fatal error LNK1141: no output file named\n");
    return 2;
  }
  return write_file(out, "the library");
}

static int gnu(int argc, char** argv) {
  size_t length = strlen(own_name);
  int ar = length >= 2 && strcmp(own_name + length - 2, "ar") == 0;
  for (int i = 1; i < argc; ++i) {
    /* A compiler wrapper logs a cl command: its object is after /Fo. */
    if (!ar && strncmp(argv[i], "/Fo", 3) == 0) {
      return write_file(argv[i] + 3, "the object");
    }
    if (!ar && i + 1 < argc && strcmp(argv[i], "-o") == 0) {
      return write_file(argv[i + 1], "the output");
    }
    if (ar && i == 1 && argc > 2) return write_file(argv[2], "the archive");
  }
  return 0;
}

int main(int argc, char** argv) {
  read_own_name();
  log_run(argc, argv);
  if (strcmp(own_name, "vswhere") == 0) return vswhere(argc, argv);
  if (strcmp(own_name, "cl") == 0 || strcmp(own_name, "clang-cl") == 0) {
    return cl(argc, argv);
  }
  if (strcmp(own_name, "lib") == 0) return lib(argc, argv);
  return gnu(argc, argv);
}
