// The engine's Direct3D 9 shaped device layer. The numbering of render states,
// blend values, formats, primitive types and vertex-format bits is Direct3D
// 9's, because the engine's caches are written in it. Behind the interface
// stand an OpenGL device (in a window or headless) and a recording device
// that keeps every call for logic tests.
#pragma once

#include <cstdint>
#include <string>

using HRESULT = int32_t;
using D3DCOLOR = uint32_t; // 0xAARRGGBB
using D3DFORMAT = int32_t;
using D3DWindow = void*;   // the window module's window; the GL window device reads it as an SDL window

constexpr HRESULT D3D_OK = 0;
// Error codes have the top bit set, so they are written unsigned and cast to a negative int32_t:
// 0x8876086C becomes -2005530516. D3D_FAILED relies on that sign.
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT E_OUTOFMEMORY_D3D = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_FAIL_D3D = static_cast<HRESULT>(0x80004005u);
// Tests the sign alone, so a positive success code also counts as success, which a comparison with
// D3D_OK would miss.
inline bool D3D_FAILED(HRESULT hr) { return hr < 0; }

// Both creation functions compare their argument with this for equality; a higher number is
// refused just like a lower one.
constexpr uint32_t D3D_SDK_VERSION_9 = 32;
constexpr uint32_t D3DADAPTER_DEFAULT = 0;

// Render states (D3DRENDERSTATETYPE).
enum : uint32_t {
    // The numbers are sparse, and a cache indexed directly by state has unused slots in the gaps.
    // Renumbering a state would break its match with Direct3D 9.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    // The reference is an integer from 0 to 255, compared with the pixel's alpha through ALPHAFUNC
    // while ALPHATESTENABLE is on.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Fog start, end and density are floats whose bit patterns travel in the uint32_t value: 1.0f
    // is passed as 0x3F800000. A numeric cast to integer would give 1, which as a float is almost
    // zero.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    // The constant colour that D3DTA_TFACTOR reads in a texture stage.
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    // The point sizes and scales are float bit patterns too, as are the two depth biases further
    // down.
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_POINTSIZE_MAX = 166,
    // A mask of channels: 1 red, 2 green, 4 blue, 8 alpha. 15 writes all four, and 7 leaves the
    // target's alpha untouched.
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    // When on, the CCW stencil states below serve counter-clockwise triangles and the plain
    // stencil states the clockwise ones. Reference and masks are shared by both.
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    // While this is off, alpha blends with the same factors and operation as colour, and the three
    // alpha states below have no effect.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
// One more than the highest state, 209, so that an array of this size can be indexed by the state
// number. A state added above 209 needs this raised with it.
constexpr uint32_t D3D_RENDERSTATE_COUNT = 210; // states 0..209

enum : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
// Factors start at 1, so a zeroed cache entry is not a valid blend factor.
enum : uint32_t {
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7, D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10, D3DBLEND_SRCALPHASAT = 11,
    // The two BOTH values, set as source blend, fix the destination factor as well: BOTHSRCALPHA
    // gives source alpha and its inverse, whatever DESTBLEND holds.
    D3DBLEND_BOTHSRCALPHA = 12, D3DBLEND_BOTHINVSRCALPHA = 13, D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15, D3DBLEND_SRCCOLOR2 = 16, D3DBLEND_INVSRCCOLOR2 = 17,
};
// SUBTRACT is source minus destination and REVSUBTRACT the reverse. MIN and MAX compare the
// unscaled colours, so the blend factors play no part in them.
enum : uint32_t { D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3, D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5 };
// The name gives the winding that is thrown away, not the one kept: D3DCULL_CCW drops
// counter-clockwise triangles.
enum : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The incoming value stands on the left: LESSEQUAL passes when the new depth is less than or equal
// to the stored one. For stencil the masked reference is on the left and the masked buffer value
// on the right.
enum : uint32_t {
    D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8,
};
// The SAT forms stop at the ends of the range, while INCR and DECR wrap: on an 8-bit stencil
// holding 255, INCRSAT leaves 255 and INCR gives 0.
enum : uint32_t {
    D3DSTENCILOP_KEEP = 1, D3DSTENCILOP_ZERO = 2, D3DSTENCILOP_REPLACE = 3, D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5, D3DSTENCILOP_INVERT = 6, D3DSTENCILOP_INCR = 7, D3DSTENCILOP_DECR = 8,
};
enum : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// Sampler states (D3DSAMPLERSTATETYPE) and their values.
enum : uint32_t {
    // MIPMAPLODBIAS carries a float's bit pattern, like the float render states. MAXMIPLEVEL is
    // the index of the largest level that may be used, so 0 permits the full-size one.
    D3DSAMP_ADDRESSU = 1, D3DSAMP_ADDRESSV = 2, D3DSAMP_ADDRESSW = 3, D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6, D3DSAMP_MIPFILTER = 7, D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9, D3DSAMP_MAXANISOTROPY = 10, D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12, D3DSAMP_DMAPOFFSET = 13,
};
// The highest type listed is 13; slots 14, 15 and 0 have no named state.
constexpr uint32_t D3D_SAMPLERSTATE_COUNT = 16; // states 0..15 kept per stage
enum : uint32_t { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4, D3DTADDRESS_MIRRORONCE = 5 };
// NONE is meant for MIPFILTER, where it switches mipmapping off and keeps sampling on a single
// level.
enum : uint32_t { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };

// Texture stage states (D3DTEXTURESTAGESTATETYPE) and their values.
enum : uint32_t {
    // Each stage combines its arguments separately for colour and alpha. ARG0 is the third
    // operand, needed by operations such as LERP.
    D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3, D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6, D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24, D3DTSS_COLORARG0 = 26, D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28, D3DTSS_CONSTANT = 32,
};
// One more than D3DTSS_CONSTANT, 32, so the state number can index an array directly.
constexpr uint32_t D3D_TEXTURESTAGESTATE_COUNT = 33;
enum : uint32_t {
    // DISABLE as a stage's colour operation ends the cascade: that stage and those after it are
    // not evaluated. To pass a colour through unchanged, use SELECTARG1 with the current colour
    // instead.
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7, D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9, D3DTOP_SUBTRACT = 10, D3DTOP_ADDSMOOTH = 11,
    D3DTOP_BLENDDIFFUSEALPHA = 12, D3DTOP_BLENDTEXTUREALPHA = 13, D3DTOP_BLENDFACTORALPHA = 14,
    D3DTOP_BLENDCURRENTALPHA = 16, D3DTOP_LERP = 26,
};
enum : uint32_t {
    // The low four bits choose the source and the higher bits modify it, so mask with SELECTMASK
    // before comparing. TEXTURE with COMPLEMENT is 0x12: masked it gives 2, the texture, read as
    // one minus its value.
    D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3, D3DTA_SPECULAR = 4,
    D3DTA_TEMP = 5, D3DTA_CONSTANT = 6, D3DTA_SELECTMASK = 0x0F, D3DTA_COMPLEMENT = 0x10,
    D3DTA_ALPHAREPLICATE = 0x20,
};

// Formats (D3DFORMAT).
constexpr D3DFORMAT D3D_FOURCC(char a, char b, char c, char d) {
    // The first character goes in the lowest byte: DXT1 becomes 0x31545844. Each char passes
    // through uint8_t first, since a negative char would otherwise sign-extend and spill ones over
    // the other characters' bytes.
    return static_cast<D3DFORMAT>(static_cast<uint32_t>(static_cast<uint8_t>(a)) |
                                  (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
                                  (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
                                  (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24));
}
// Names list channels from the highest bits down. On a little-endian machine A8R8G8B8 therefore
// lies in memory as blue, green, red, alpha, and A8B8G8R8 as red, green, blue, alpha.
enum : D3DFORMAT {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_A8 = 28,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_D32 = 71,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_R16F = 111,
    D3DFMT_R32F = 114,
    D3DFMT_A32B32G32R32F = 116,
};
// DXT1 packs a 4 x 4 block into 8 bytes, the other four into 16. DXT2 and DXT4 share the layouts
// of DXT3 and DXT5 but hold colours already multiplied by alpha.
constexpr D3DFORMAT D3DFMT_DXT1 = D3D_FOURCC('D', 'X', 'T', '1');
constexpr D3DFORMAT D3DFMT_DXT2 = D3D_FOURCC('D', 'X', 'T', '2');
constexpr D3DFORMAT D3DFMT_DXT3 = D3D_FOURCC('D', 'X', 'T', '3');
constexpr D3DFORMAT D3DFMT_DXT4 = D3D_FOURCC('D', 'X', 'T', '4');
constexpr D3DFORMAT D3DFMT_DXT5 = D3D_FOURCC('D', 'X', 'T', '5');

// Primitive types.
enum D3DPRIMITIVETYPE : uint32_t {
    // Draw calls count primitives, not vertices. Four primitives take 4 vertices as a point list,
    // 8 as a line list, 5 as a line strip, 12 as a triangle list and 6 as a triangle strip or fan.
    D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6,
};
// Vertices that a draw of this many primitives reads; 0 for an unknown type.
uint32_t D3D9_VertexCount(uint32_t type, uint32_t primitives);

// Flexible vertex format bits.
enum : uint32_t {
    // The position kinds are values of one field, not separate flags: XYZB1 (0x006) contains the
    // bits of both XYZ and XYZRHW. Mask with POSITION_MASK and compare for equality; testing a
    // single bit picks the wrong kind.
    D3DFVF_XYZ = 0x002, D3DFVF_XYZRHW = 0x004, D3DFVF_XYZB1 = 0x006, D3DFVF_XYZB2 = 0x008,
    D3DFVF_XYZB3 = 0x00A, D3DFVF_XYZB4 = 0x00C, D3DFVF_XYZB5 = 0x00E, D3DFVF_XYZW = 0x4002,
    D3DFVF_POSITION_MASK = 0x400E, D3DFVF_NORMAL = 0x010, D3DFVF_PSIZE = 0x020,
    // The texture coordinate count is a number in bits 8 to 11: TEX2 is 0x200, and shifted right
    // by 8 gives 2. XYZ with DIFFUSE and TEX1 is 0x142, a vertex of 12 + 4 + 8 = 24 bytes with the
    // usual two-float coordinates.
    D3DFVF_DIFFUSE = 0x040, D3DFVF_SPECULAR = 0x080, D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8, D3DFVF_TEX1 = 0x100, D3DFVF_TEX2 = 0x200,
};
// Byte size of one vertex of a fixed-function format; 0 for none.
uint32_t D3D9_FVFStride(uint32_t fvf);
// Bytes of one row of pixels (of 4 x 4 blocks for the DXT formats) and the
// number of such rows in a level of that format.
uint32_t D3D9_FormatPitch(D3DFORMAT format, uint32_t width);
// Multiplied by the pitch this gives the bytes of a whole level.
uint32_t D3D9_FormatRows(D3DFORMAT format, uint32_t height);

// Transforms.
enum D3DTRANSFORMSTATETYPE : uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16, D3DTS_WORLD = 256 };

// Flags may be combined; Clear reads its depth value for ZBUFFER and its stencil value for
// STENCIL.
enum : uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2, D3DCLEAR_STENCIL = 4 };
enum : uint32_t { D3DUSAGE_RENDERTARGET = 1, D3DUSAGE_DEPTHSTENCIL = 2, D3DUSAGE_WRITEONLY = 8, D3DUSAGE_DYNAMIC = 0x200 };
// Under Direct3D 9's rules, DEFAULT resources must be released before Reset and made again
// afterwards, while the other pools survive it.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
// DISCARD gives up the buffer's old contents, and NOOVERWRITE promises to leave alone the vertices
// already used by draws. A streaming buffer is usually appended to with NOOVERWRITE and restarted
// with DISCARD when full.
enum : uint32_t { D3DLOCK_READONLY = 0x10, D3DLOCK_NOSYSLOCK = 0x800, D3DLOCK_NOOVERWRITE = 0x1000, D3DLOCK_DISCARD = 0x2000, D3DLOCK_NO_DIRTY_UPDATE = 0x8000 };
enum : uint32_t {
    D3DCREATE_FPU_PRESERVE = 0x02, D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40, D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
};
enum : uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
// IMMEDIATE uses bit 31, so these values need an unsigned type.
enum : uint32_t { D3DPRESENT_INTERVAL_DEFAULT = 0, D3DPRESENT_INTERVAL_ONE = 1, D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u };
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum : uint32_t { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_NONMASKABLE = 1 }; // 2..16: that many samples
enum : uint32_t { D3DPRASTERCAPS_DITHER = 0x1, D3DPRASTERCAPS_ZTEST = 0x10, D3DPRASTERCAPS_FOGVERTEX = 0x80, D3DPRASTERCAPS_FOGTABLE = 0x100, D3DPRASTERCAPS_FOGRANGE = 0x10000, D3DPRASTERCAPS_SCISSORTEST = 0x1000000 };
enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

// The top half marks the shader kind, so compare a vertex version with D3DVS_VERSION and a pixel
// version with D3DPS_VERSION. Version 3.0 gives 0xFFFE0300 here and 0xFFFF0300 below. The minor
// number must stay under 256 or it runs into the major one.
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }

struct D3DRECT {
    int32_t x1, y1, x2, y2;
};
// Right and bottom are exclusive, as in the Windows RECT: left 10 and right 30 cover 20 pixels.
struct RECT_D3D {
    int32_t left, top, right, bottom;
};
struct D3DVECTOR {
    float x, y, z;
};
struct D3DCOLORVALUE {
    float r, g, b, a;
};
// Row-major, row vectors: the translation is the fourth row.
struct D3DMATRIX {
    // Indexed as row, then column, so the x, y and z of a translation are m[3][0], m[3][1] and
    // m[3][2]. With row vectors, transforms are applied left to right: world times view times
    // projection.
    float m[4][4];
};
struct D3DVIEWPORT9 {
    uint32_t X, Y, Width, Height;
    float MinZ, MaxZ;
};
struct D3DDISPLAYMODE {
    uint32_t Width, Height, RefreshRate;
    D3DFORMAT Format;
};
struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which may exceed the bytes of the pixels in a row. Copy row
    // by row with this step unless both pitches are equal.
    int32_t Pitch;
    void* pBits;
};
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    uint32_t Type;
    uint32_t Usage;
    D3DPOOL Pool;
    uint32_t MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width, Height;
};
struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    uint32_t Type;
    uint32_t Usage;
    D3DPOOL Pool;
    uint32_t Size;
    uint32_t FVF;
};
struct D3DLIGHT9 {
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    // Intensity falls off as 1 / (Attenuation0 + Attenuation1 * d + Attenuation2 * d * d) at
    // distance d: with 1, 0 and 1 it is a fifth at distance 2. Theta and Phi are a spot's inner
    // and outer cone angles in radians.
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};
// CreateDevice and Reset take this by non-const pointer, so an implementation can write back the
// values it settled on; read the members again after the call.
struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth;
    uint32_t BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    uint32_t MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t SwapEffect;
    D3DWindow hDeviceWindow;
    int32_t Windowed;
    // AutoDepthStencilFormat matters when this is nonzero.
    int32_t EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;
};
// The members of the device caps that the engine reads.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t Caps, Caps2, Caps3;
    uint32_t PresentationIntervals;
    uint32_t RasterCaps;
    uint32_t MaxTextureWidth, MaxTextureHeight;
    uint32_t MaxTextureBlendStages, MaxSimultaneousTextures;
    uint32_t MaxActiveLights;
    uint32_t MaxStreams;
    // Encoded as D3DVS_VERSION makes it, so versions of this kind can be compared with a plain
    // greater-or-equal.
    uint32_t VertexShaderVersion;
    uint32_t MaxVertexShaderConst;
    uint32_t PixelShaderVersion;
    uint32_t MasterAdapterOrdinal;
    uint32_t AdapterOrdinalInGroup;
    uint32_t NumberOfAdaptersInGroup;
    uint32_t NumSimultaneousRTs;
};
struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    uint32_t VendorId, DeviceId;
};

// Vertex declarations (custom vertex formats).
enum : uint8_t {
    // D3DCOLOR and UBYTE4N reach the shader as four floats from 0 to 1, UBYTE4 as four values from
    // 0 to 255. Each of the three takes four bytes in the vertex.
    D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2, D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UBYTE4 = 5, D3DDECLTYPE_UBYTE4N = 8, D3DDECLTYPE_UNUSED = 17,
};
enum : uint8_t {
    D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_BLENDWEIGHT = 1, D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_PSIZE = 4, D3DDECLUSAGE_TEXCOORD = 5, D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7, D3DDECLUSAGE_TESSFACTOR = 8, D3DDECLUSAGE_POSITIONT = 9, D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11, D3DDECLUSAGE_DEPTH = 12, D3DDECLUSAGE_SAMPLE = 13,
};
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;  // 0xFF ends the list
    // Bytes from the start of the vertex: a FLOAT3 position at 0, a D3DCOLOR at 12 and a FLOAT2
    // texture coordinate at 16 make a 24-byte vertex.
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    // Tells apart elements of the same usage, such as texture coordinates 0 and 1.
    uint8_t UsageIndex;
};
// Close every element list with this: CreateVertexDeclaration is given no length, so the marker is
// what tells where the list stops.
constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// Shader programs: the GL stand-in compiles GLSL text and lays its uniforms
// out in constant registers, as the compiled shaders' constant tables did.
enum D3DXREGISTER_SET : uint32_t { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };
enum D3DXPARAMETER_CLASS : uint32_t { D3DXPC_SCALAR = 0, D3DXPC_VECTOR = 1, D3DXPC_MATRIX_ROWS = 2, D3DXPC_MATRIX_COLUMNS = 3, D3DXPC_OBJECT = 4 };
enum D3DXPARAMETER_TYPE : uint32_t { D3DXPT_BOOL = 1, D3DXPT_INT = 2, D3DXPT_FLOAT = 3, D3DXPT_SAMPLER2D = 12 };
// Describes where one uniform lives. Register counts are in units of its set: a 4 x 4 float matrix
// fills four FLOAT4 registers, which are 64 bytes.
struct D3DXCONSTANT_DESC {
    std::string Name;
    D3DXREGISTER_SET RegisterSet;
    uint32_t RegisterIndex;
    uint32_t RegisterCount;
    D3DXPARAMETER_CLASS Class;
    D3DXPARAMETER_TYPE Type;
    uint32_t Rows, Columns, Elements;
    uint32_t Bytes;
};

// Reference-counted objects: created with one reference.
class CD3DObject {
public:
    // The count is a plain integer, not an atomic one, so calls on one object must not run on two
    // threads at once.
    uint32_t AddRef() { return ++m_refs; }
    uint32_t Release() {
        // Kept in a local because the member no longer exists once the object has deleted itself.
        uint32_t left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    uint32_t RefCount() const { return m_refs; }

protected:
    CD3DObject() = default;
    // Virtual, so that Release destroys the derived object through this base; protected, so that
    // outside code has to give up a reference instead of deleting.
    virtual ~CD3DObject() = default;
    // A copy would carry over a reference count that belongs to another object's holders.
    CD3DObject(const CD3DObject&) = delete;
    CD3DObject& operator=(const CD3DObject&) = delete;

private:
    // The creator owns this first reference: one Release without any AddRef destroys the object.
    uint32_t m_refs = 1;
};

class IDirect3DSurface9 : public CD3DObject {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // Rows top to bottom; Pitch bytes apart.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) = 0;
    // Ends the access begun by LockRect; the pBits pointer must not be used after it.
    virtual HRESULT UnlockRect() = 0;
};

class IDirect3DBaseTexture9 : public CD3DObject {
public:
    virtual uint32_t GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    // By Direct3D 9's convention the surface comes with a new reference, which the caller
    // releases.
    virtual HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;
    virtual HRESULT AddDirtyRect(const RECT_D3D* rect) = 0;
};

class IDirect3DVertexBuffer9 : public CD3DObject {
public:
    // In Direct3D 9, offset and size both 0 lock the whole buffer. The pointer is good until
    // Unlock.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DVertexDeclaration9 : public CD3DObject {
public:
    // Copies up to *count elements (the end marker included) and sets *count.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) = 0;
};

class IDirect3DShaderProgram9 : public CD3DObject {
public:
    // The bound for the index of GetConstantDesc, which runs from 0 to one less than this.
    virtual uint32_t GetConstantCount() = 0;
    virtual HRESULT GetConstantDesc(uint32_t index, D3DXCONSTANT_DESC* desc) = 0;
};

class IDirect3DDevice9 : public CD3DObject {
public:
    // In Direct3D 9's protocol DEVICELOST means wait and ask again, and DEVICENOTRESET means that
    // Reset may now be tried.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    virtual HRESULT Present(const RECT_D3D* source, const RECT_D3D* dest, D3DWindow window, const void* dirtyRegion) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;

    // A count of 0 with null rects clears the whole viewport.
    virtual HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil) = 0;
    virtual HRESULT SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual HRESULT GetRenderState(uint32_t state, uint32_t* value) = 0;
    virtual HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) = 0;
    virtual HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    // Takes effect while D3DRS_SCISSORTESTENABLE is on.
    virtual HRESULT SetScissorRect(const RECT_D3D* rect) = 0;
    virtual HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) = 0;
    virtual HRESULT LightEnable(uint32_t index, int32_t enable) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;

    // Render targets: GetRenderTarget and GetDepthStencilSurface hand out a new reference.
    virtual HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) = 0;

    // In Direct3D 9, levels 0 asks for the full mipmap chain down to 1 x 1: a 256 x 64 texture
    // gets 9 levels.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, void* shared) = 0;
    virtual HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t quality, int32_t lockable, IDirect3DSurface9** surface, void* shared) = 0;
    virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t quality, int32_t discard, IDirect3DSurface9** surface, void* shared) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, void* shared) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT_D3D* sourceRect, IDirect3DSurface9* dest, const RECT_D3D* destRect, uint32_t filter) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) = 0;
    // Direct3D 9 wants a destination in system memory with the render target's size and format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) = 0;

    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, void* shared) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    // An FVF and a vertex declaration are two ways to set the same thing, the vertex layout; in
    // Direct3D 9 the later call replaces the earlier one.
    virtual HRESULT SetFVF(uint32_t fvf) = 0;
    virtual HRESULT GetFVF(uint32_t* fvf) = 0;
    virtual HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    // Reads vertices straight from the caller's memory instead of a buffer. In Direct3D 9 this
    // unbinds stream 0, so call SetStreamSource again before the next DrawPrimitive.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride) = 0;
    // Indices are 16-bit.
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount, uint32_t primitiveCount, const uint16_t* indices, const void* data, uint32_t stride) = 0;

    // Shaders: a program from GLSL vertex and fragment texts. vertexMessages
    // get the vertex compiler's text, fragmentMessages the fragment
    // compiler's and the linker's (both empty when clean; they may be one
    // string). Null selects the fixed-function pipeline.
    virtual HRESULT CreateShaderProgram(const char* vertexText, const char* fragmentText, IDirect3DShaderProgram9** program,
                                        std::string* vertexMessages, std::string* fragmentMessages) = 0;
    virtual HRESULT SetShaderProgram(IDirect3DShaderProgram9* program) = 0;
    // Both stages share one register file per set: a uniform takes the registers its description gives.
    virtual HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t vector4Count) = 0;
    // The count is in registers of four values, so data must hold four times as many integers.
    virtual HRESULT SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t vector4Count) = 0;
    // Here the count is in single values, one int32_t for each boolean register.
    virtual HRESULT SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t boolCount) = 0;
    virtual HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t vector4Count) = 0;
    virtual HRESULT SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t vector4Count) = 0;
    virtual HRESULT SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t boolCount) = 0;
};

class IDirect3D9 : public CD3DObject {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, int32_t windowed, uint32_t multiSample, uint32_t* qualityLevels) = 0;
    // The monitor of an adapter: the display index plus one.
    virtual intptr_t GetAdapterMonitor(uint32_t adapter) = 0;
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, D3DWindow focusWindow, uint32_t behaviour, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) = 0;
};
// The extended interface; the engine drives it through the plain one.
class IDirect3D9Ex : public IDirect3D9 {};

// Which device the interfaces made from here on stand on.
enum D3D9Backend : int32_t {
    D3D9_BACKEND_WINDOW = 0,    // OpenGL in the SDL window handed to CreateDevice
    D3D9_BACKEND_HEADLESS = 1,  // OpenGL without a display (EGL, an off-screen back buffer)
    D3D9_BACKEND_RECORDING = 2, // no drawing: every call and state is kept
};
void D3D9_SetBackend(D3D9Backend backend);
// Returns the current choice, which may differ from the backend of interfaces created before it
// was changed.
D3D9Backend D3D9_GetBackend();

// Null when the backend cannot be had (the recording one always can).
IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);
HRESULT Direct3DCreate9Ex(uint32_t sdkVersion, IDirect3D9Ex** out);

// Whether the desktop window manager stand-in loads ("dwmapi.dll" on the
// original platform); it decides between the plain and the extended interface.
// There is none here unless a test says otherwise.
void D3D9_SetDwmAvailable(bool available);
bool D3D9_DwmAvailable();
