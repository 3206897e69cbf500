#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Writes a sheet of text cells with libxlsxwriter alone, in its constant
   memory mode, as a bare C program would: row 0 bold on a Gray 25 % fill,
   every cell with thin borders, an empty text written as a bordered blank.
   cells holds rows * columns texts in UTF-8, row by row. 0 on success,
   otherwise libxlsxwriter's error. */
int BareExport(const char *fileName, const char *tmpdir, const char *const *cells, int rows, int columns);

#ifdef __cplusplus
}
#endif
