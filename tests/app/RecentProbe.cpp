/* Reads a list of recently used files with GLib, as GTK programs read it, and prints what GLib
   sees of one application's entries: "URI<TAB>MIME<TAB>EXEC<TAB>COUNT" a line. Exit 1 when GLib
   cannot read the list. */
#include <cstdio>
#include <glib.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: recent_probe LIST APPLICATION\n");
    return 2;
  }
  GBookmarkFile* list = g_bookmark_file_new();
  GError* error = nullptr;
  if (!g_bookmark_file_load_from_file(list, argv[1], &error)) {
    fprintf(stderr, "%s\n", error->message);
    return 1;
  }
  gsize count = 0;
  gchar** uris = g_bookmark_file_get_uris(list, &count);
  for (gsize i = 0; i < count; ++i) {
    gchar* exec = nullptr;
    guint times = 0;
    if (!g_bookmark_file_get_application_info(list, uris[i], argv[2], &exec, &times, nullptr,
                                              nullptr))
      continue;
    gchar* mime = g_bookmark_file_get_mime_type(list, uris[i], nullptr);
    printf("%s\t%s\t%s\t%u\n", uris[i], mime ? mime : "", exec, times);
    g_free(mime);
    g_free(exec);
  }
  g_strfreev(uris);
  g_bookmark_file_free(list);
  return 0;
}
