// Zemrith host stand-in: the gateway and array interface an extension module
// sees, plus the host-side calls that host programs (the cylfun tool, tests)
// use to build arrays, load a module and call its entry point.
//
// This is our own small host, written so that the cylfun module builds, loads
// and runs without the real environment.  Arrays are m x n, column-major,
// with a class (double, single, int32, char), real or complex with separate
// real and imaginary data areas, full or sparse.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zxArray zxArray;
typedef size_t zxSize;
typedef int zxClassID;

enum {
  ZX_UNKNOWN_CLASS = 0,
  ZX_CHAR_CLASS = 4,
  ZX_DOUBLE_CLASS = 6,
  ZX_SINGLE_CLASS = 7,
  ZX_INT32_CLASS = 12
};

enum { ZX_REAL = 0, ZX_COMPLEX = 1 };

// ---------------------------------------------------------------------------
// Operations available to a module during a call of its entry point.

// Raises an error in the host's caller and ends the module call; never
// returns.  Memory the module obtained from ZXCALLOC700 during the call and
// arrays it created are released by the host.
#ifdef __cplusplus
[[noreturn]]
#endif
void ZGWERRMSGIDANDTXT(const char* identifier, const char* message);

int ZXISSINGLE(const zxArray* a);
int ZXISDOUBLE(const zxArray* a);
int ZXISSPARSE(const zxArray* a);
int ZXISCOMPLEX(const zxArray* a);
double ZXGETSCALAR(const zxArray* a);  // first element as a double (0 if empty)
zxSize ZXGETNUMBEROFELEMENTS700(const zxArray* a);
zxSize ZXGETM700(const zxArray* a);
zxSize ZXGETN700(const zxArray* a);
zxClassID ZXGETCLASSID(const zxArray* a);
double* ZXGETPR(const zxArray* a);      // first real element (any class, as raw storage)
void* ZXGETDATA(const zxArray* a);      // first real element
void* ZXGETIMAGDATA(const zxArray* a);  // first imaginary element, NULL if real

void ZXCOPYPTRTOREAL8700(const void* address, double* destination, zxSize count);
void ZXCOPYPTRTOREAL4700(const void* address, float* destination, zxSize count);
void ZXCOPYREAL8TOPTR700(const double* source, void* address, zxSize count);
void ZXCOPYREAL4TOPTR700(const float* source, void* address, zxSize count);

// New zero-filled m x n array of a numeric class (double, single, int32);
// complexity ZX_COMPLEX adds an imaginary data area.
zxArray* ZXCREATENUMERICMATRIX700(zxSize m, zxSize n, zxClassID class_id, int complexity);
zxArray* ZXCREATEDOUBLEMATRIX700(zxSize m, zxSize n, int complexity);

// Zero-filled memory for count elements of size bytes.  count x size is
// checked for overflow; failure raises a host error (it never returns NULL
// for a nonzero request).  ZXFREE ignores NULL and any pointer it did not
// hand out.  Used outside a module call (by a host program), the creation
// and allocation operations return NULL on failure instead of raising.
void* ZXCALLOC700(zxSize count, zxSize size);
void ZXFREE(void* pointer);

// The entry point every module exports.
typedef void (*zxEntryPoint)(const int* output_count, zxArray** outputs, const int* input_count,
                             zxArray* const* inputs);

// ---------------------------------------------------------------------------
// Host side: used by host programs, never by a module.

// Arrays owned by the host program.  zx_create_sparse makes an m x n sparse
// array of class double with room for nzmax nonzeros (all zero).
// zx_create_char makes a 1 x strlen(text) char array.
zxArray* zx_create_numeric(zxSize m, zxSize n, zxClassID class_id, int complexity);
zxArray* zx_create_sparse(zxSize m, zxSize n, zxSize nzmax, int complexity);
zxArray* zx_create_char(const char* text);
void zx_destroy(zxArray* a);

typedef struct zxModule zxModule;

// Loads a module (dlopen) and finds its ZGWFUNCTION.  On failure returns
// NULL and writes a message into error (at most error_size bytes, terminated).
zxModule* zx_load_module(const char* path, char* error, size_t error_size);
void zx_unload_module(zxModule* module);
zxEntryPoint zx_module_entry(const zxModule* module);

// Error raised by the last failed call.
typedef struct zxError {
  char identifier[128];
  char message[512];
} zxError;

// Calls the entry point with output_count output slots (set to NULL first;
// outputs must have room for at least one slot, since a module may fill the
// first output even when none was requested)
// and input_count inputs.  Returns 0 on success; the outputs then belong to
// the caller (release them with zx_destroy).  On a host error returns 1,
// fills error, releases everything the module created during the call and
// leaves every output slot NULL.
//
// With output_count 0, outputs may also be NULL (output 1, if the module
// creates it, is then released).  A requested output the module leaves
// unassigned is the error "Zemrith:host:unassignedOutput".  An array the
// module places in a slot that it did not create in this call (an input
// passed through, or one array in two slots) is handed back as a copy.
// Blocks from ZXCALLOC700 and arrays the module created but did not hand
// back are released after the call.  Invalid arguments (NULL entry,
// negative counts, an input that is not a live host array) give
// "Zemrith:host:badCall" or "Zemrith:host:badInput" without calling the
// module.
int zx_call(zxEntryPoint entry, int output_count, zxArray** outputs, int input_count, zxArray* const* inputs,
            zxError* error);

// Bookkeeping for leak tests: blocks from ZXCALLOC700 still held by the
// current or last call, the blocks the host had to release itself after the
// last successful call (a module that frees its memory leaves 0), and arrays
// alive in the host.
size_t zx_live_blocks(void);
size_t zx_reclaimed_blocks_last_call(void);
size_t zx_live_arrays(void);

#ifdef __cplusplus
}
#endif
