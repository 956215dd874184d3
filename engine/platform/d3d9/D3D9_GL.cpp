// The device on OpenGL (compatibility profile). Direct3D 9's conventions are
// kept: clip space z runs 0..1 and y points up with row 0 of every target at
// the top (clip control), pixel centres sit on whole coordinates (half a
// pixel is added after projection), and every target is an off-screen
// framebuffer but the back buffer of a window of its size: that is drawn in
// the window's own framebuffer, the right way up (lower-left clip origin,
// viewport and scissor turned over), so presenting it is only the swap.
// The fixed-function pipeline is the compatibility profile's own.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/d3d9/D3D9_Common.h"
#include "platform/d3d9/DisplaySystem.h"

namespace {

// ---- contexts -------------------------------------------------------------

class CGLContext {
public:
    // GLShared deletes its context through a pointer to this base, hence the virtual destructor.
    virtual ~CGLContext() = default;
    virtual bool MakeCurrent() = 0;
    // An off-screen context has nothing to show, so swapping and the swap interval do nothing
    // unless a context with a window overrides them.
    virtual void Swap() {}
    virtual void SetSwapInterval(int) {}
    // Size of the window's drawable; false when there is no window.
    virtual bool DrawableSize(int*, int*) { return false; }
};

// The context last made current, remembered so that MakeCurrent can skip the driver call when
// nothing changes. A context being destroyed must clear it, or a new context at the same address
// would be taken for current without being so.
CGLContext* g_current = nullptr;

void MakeCurrent(CGLContext* context) {
    if (g_current == context) return;
    // A failed switch is not recorded, so the next call tries again instead of trusting a switch
    // that did not happen.
    if (context->MakeCurrent()) g_current = context;
}

class CEGLContext : public CGLContext {
public:
    // The display is looked up once per process and shared by the off-screen contexts: the
    // static's initialiser runs on the first call, and later calls get its answer, even if that
    // was EGL_NO_DISPLAY. Mesa's surfaceless platform is tried first, as it needs no window
    // system.
    static EGLDisplay Display() {
        static EGLDisplay display = [] {
            EGLDisplay d = EGL_NO_DISPLAY;
            auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            // Asked without a display, EGL lists its client extensions, which tell whether the
            // platform can be chosen before a display exists. The answer is null where EGL has no
            // such list, hence the test for it.
            const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
            if (getPlatformDisplay != nullptr && extensions != nullptr && std::strstr(extensions, "EGL_MESA_platform_surfaceless") != nullptr) {
                d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            }
            EGLint major = 0, minor = 0;
            // A surfaceless display that cannot be initialised is given up for the default
            // display, and only if that fails as well is there none.
            if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
                d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
                if (d != EGL_NO_DISPLAY && !eglInitialize(d, &major, &minor)) d = EGL_NO_DISPLAY;
            }
            return d;
        }();
        return display;
    }

    // Picks a config that can render desktop OpenGL and makes a compatibility context on it, as
    // the device uses fixed-function calls and arrays in client memory. When a step fails, what
    // was made so far stays in the members and the destructor frees it.
    bool Create() {
        EGLDisplay d = Display();
        if (d == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(d, configAttributes, &m_config, 1, &count) || count == 0) return false;
        const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(d, m_config, EGL_NO_CONTEXT, contextAttributes);
        if (m_context == EGL_NO_CONTEXT) return false;
        const char* extensions = eglQueryString(d, EGL_EXTENSIONS);
        // Without this extension EGL needs a surface to make a context current, so a buffer of one
        // pixel serves. Its size does not matter, since pictures are drawn in framebuffer objects.
        // With the extension m_surface stays EGL_NO_SURFACE.
        if (extensions == nullptr || std::strstr(extensions, "EGL_KHR_surfaceless_context") == nullptr) {
            const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            m_surface = eglCreatePbufferSurface(d, m_config, pbufferAttributes);
        }
        return MakeCurrent();
    }
    ~CEGLContext() override {
        EGLDisplay d = Display();
        // EGL only marks a context for deletion while it is current, so it is let go first.
        // Clearing g_current keeps a later MakeCurrent from comparing with a dead pointer.
        if (g_current == this) {
            eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            g_current = nullptr;
        }
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(d, m_surface);
        if (m_context != EGL_NO_CONTEXT) eglDestroyContext(d, m_context);
    }
    // Talks to EGL alone and leaves g_current as it is. The free function MakeCurrent records the
    // switch, and CreateDevice does so itself after Create.
    bool MakeCurrent() override { return eglMakeCurrent(Display(), m_surface, m_surface, m_context) == EGL_TRUE; }

private:
    EGLConfig m_config = nullptr;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
};

class CSDLContext : public CGLContext {
public:
    // The window is borrowed: the destructor deletes the context but not the window, which
    // therefore has to outlive it. SDL reads the profile attribute while creating the context, so
    // it must be set before that.
    bool Create(SDL_Window* window) {
        m_window = window;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        m_context = SDL_GL_CreateContext(window);
        return m_context != nullptr && MakeCurrent();
    }
    ~CSDLContext() override {
        if (g_current == this) g_current = nullptr;
        if (m_context != nullptr) SDL_GL_DeleteContext(m_context);
    }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    void Swap() override { SDL_GL_SwapWindow(m_window); }
    void SetSwapInterval(int interval) override { SDL_GL_SetSwapInterval(interval); }
    // Gives pixels, which on a high-density display can be more than the window's size in screen
    // units.
    bool DrawableSize(int* w, int* h) override {
        SDL_GL_GetDrawableSize(m_window, w, h);
        return true;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// The context outlives the device while any resource still holds it.
struct GLShared {
    // Destroyed after the destructor's body has run, so the framebuffers deleted there still have
    // their context.
    std::unique_ptr<CGLContext> context;
    // Starts at 1 for CreateDevice, which gives up that reference once the device has taken its
    // own.
    int32_t refs = 1;
    bool headless = true;
    GLint maxSamples = 0;
    bool windowFits = false;           // the window's framebuffer holds A8R8G8B8 with D24S8 as the back buffer does
    GLuint copyRead = 0, copyDraw = 0; // framebuffers for copies and read-back
    GLuint drawFramebuffer = 0;        // the device's drawing framebuffer, rebound after copies
    GLuint targetFramebuffer = 0;      // the device's own framebuffer, holding its targets even while the window is drawn in
    // A texture unit's binding changed behind the device's back (a texture
    // made, filled or freed): the device binds its stages' textures again.
    bool unitsMoved = false;
    void AddRef() { ++refs; }
    void Release() {
        // The last release destroys the context too, so a holder must free its GL objects before
        // it lets go.
        if (--refs == 0) delete this;
    }
    // Comes before GL calls on anything shared, because with two devices the other one's context
    // may be current.
    void Use() { MakeCurrent(context.get()); }
    // The two copy framebuffers are made when a copy first needs them and then kept. Copies attach
    // their surfaces afresh, so what an earlier copy left attached does no harm to the next.
    void EnsureCopyFramebuffers() {
        if (copyRead == 0) glGenFramebuffers(1, &copyRead);
        if (copyDraw == 0) glGenFramebuffers(1, &copyDraw);
    }
    // Binds texture on the active unit to make or fill it.
    void BindToFill(GLuint texture) {
        glBindTexture(GL_TEXTURE_2D, texture);
        unitsMoved = true;
    }
    // Frees a texture or renderbuffer once nothing of ours names it: it is
    // unbound from every texture unit and detached from every framebuffer
    // first, so no binding or view of it outlives it in the driver, not even
    // in a framebuffer that is not bound (the copies' and the targets' one
    // while the window is drawn in).
    void FreeTexture(GLuint texture) {
        if (texture == 0) return;
        GLint active = GL_TEXTURE0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        // Looking at each unit's binding means making that unit active, so the one active on entry
        // is remembered and selected again afterwards.
        for (uint32_t unit = 0; unit < D3D9_MAX_SAMPLERS; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            if (static_cast<GLuint>(bound) == texture) glBindTexture(GL_TEXTURE_2D, 0), unitsMoved = true;
        }
        glActiveTexture(static_cast<GLenum>(active));
        // Has to come before the delete: GL detaches a deleted texture from the framebuffers bound
        // at that moment, not from others.
        Detach(GL_TEXTURE, texture);
        glDeleteTextures(1, &texture);
    }
    void FreeRenderbuffer(GLuint renderbuffer) {
        if (renderbuffer == 0) return;
        // The binding is left at 0 and not restored. Code here binds a renderbuffer right before
        // giving it storage, so nothing relies on the old one.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        Detach(GL_RENDERBUFFER, renderbuffer);
        glDeleteRenderbuffers(1, &renderbuffer);
    }
    // Goes through the attachment points of the three lasting framebuffers and clears those whose
    // type and name both match. The name alone is not enough, as textures and renderbuffers are
    // numbered apart: texture 5 and renderbuffer 5 can exist together. The read and draw bindings
    // are saved separately, since copies bind a different framebuffer to each.
    void Detach(GLenum type, GLuint object) {
        GLint read = 0, draw = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        static const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                             GL_COLOR_ATTACHMENT3, GL_DEPTH_ATTACHMENT,  GL_STENCIL_ATTACHMENT};
        static_assert(D3D9_MAX_TARGETS == 4, "every colour attachment a target takes");
        for (GLuint framebuffer : {copyRead, copyDraw, targetFramebuffer}) {
            if (framebuffer == 0) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            for (GLenum attachment : attachments) {
                GLint kind = GL_NONE, name = 0;
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &kind);
                // An empty point reports GL_NONE as its type and is passed over before its name is
                // asked for.
                if (static_cast<GLenum>(kind) != type) continue;
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
                if (static_cast<GLuint>(name) != object) continue;
                if (type == GL_TEXTURE) glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
                else glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
            }
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    }
    ~GLShared() {
        // When CreateDevice fails early there is no context, so there is nothing to delete and
        // nothing for Use to switch to.
        if (context != nullptr && (copyRead != 0 || copyDraw != 0)) {
            Use();
            if (copyRead != 0) glDeleteFramebuffers(1, &copyRead);
            if (copyDraw != 0) glDeleteFramebuffers(1, &copyDraw);
        }
    }
};

// ---- formats --------------------------------------------------------------

struct GLFormat {
    // How a Direct3D format is kept and sent: internal is GL's storage, format and type describe
    // the bytes in memory. Both are 0 for compressed formats, whose blocks are passed along with
    // the internal format alone.
    GLenum internal, format, type;
    bool compressed;
};

// Direct3D names channels from the highest bit down, so A8R8G8B8 lies in memory as B, G, R, A,
// which GL calls BGRA bytes. X8R8G8B8 has the same bytes but is stored as GL_RGB8, so its spare
// byte is dropped and alpha samples as 1. DXT2 and DXT4 have the block layouts of DXT3 and DXT5
// and differ just in colours that are multiplied by alpha beforehand.
GLFormat FormatOf(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_X8R8G8B8: return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false};
    case D3DFMT_A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
    case D3DFMT_R5G6B5: return {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
    case D3DFMT_A8: return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false};
    case D3DFMT_R16F: return {GL_R16F, GL_RED, GL_HALF_FLOAT, false};
    case D3DFMT_R32F: return {GL_R32F, GL_RED, GL_FLOAT, false};
    case D3DFMT_A32B32G32R32F: return {GL_RGBA32F, GL_RGBA, GL_FLOAT, false};
    case D3DFMT_A8B8G8R8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
    case D3DFMT_DXT1: return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
    default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false};
    }
}

// Gives textures and colour surfaces a definite format before a pitch or GL format is looked up.
// Depth surfaces do not pass through here.
D3DFORMAT Known(D3DFORMAT f) { return f == D3DFMT_UNKNOWN || f == -1 ? D3DFMT_A8R8G8B8 : f; }

// Also settles which depth surfaces have a stencil buffer, since HasStencil compares this answer
// with GL_DEPTH24_STENCIL8. Formats other than D16 and D32 get that storage, so D24X8 has stencil
// bits as well.
GLenum DepthFormatOf(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT24;
    default: return GL_DEPTH24_STENCIL8;
    }
}

// Fills one whole level from its copy in memory; the texture must already have storage, as the Sub
// calls allocate none. Rows carry no padding, which is why the device sets the unpack alignment to
// 1: an A8 level 3 pixels wide has a pitch of 3, where GL's default would expect 4. The texture
// stays bound to the active unit afterwards.
void UploadLevel(GLShared* shared, GLuint texture, uint32_t level, D3DFORMAT format, const D3D9Level& data) {
    GLFormat gl = FormatOf(format);
    shared->BindToFill(texture);
    if (gl.compressed) {
        glCompressedTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(data.width),
                                  static_cast<GLsizei>(data.height), gl.internal, static_cast<GLsizei>(data.bits.size()), data.bits.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(data.width),
                        static_cast<GLsizei>(data.height), gl.format, gl.type, data.bits.data());
    }
}

// ---- resources ------------------------------------------------------------

class CGLSurface;

class CGLTexture : public IDirect3DTexture9 {
public:
    // An ordinary texture exists twice, in memory for locking and in GL for drawing. A render
    // target has no copy in memory, and a system-memory or scratch texture has no GL name. The
    // rest of the class recognises these cases by empty bits and by an m_texture of 0. The
    // reference on shared keeps the context alive for as long as the texture.
    CGLTexture(GLShared* shared, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : m_shared(shared), m_usage(usage), m_format(Known(format)), m_pool(pool) {
        shared->AddRef();
        bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
        m_levels = D3D9_MakeLevels(m_format, width, height, levels, !renderTarget);
        m_surfaces.assign(m_levels.size(), nullptr);
        // m_texture stays 0 for these pools, so unlocking uploads nothing, and a stage the texture
        // is set on samples white.
        if (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH) return;
        shared->Use();
        glGenTextures(1, &m_texture);
        shared->BindToFill(m_texture);
        // Taken from the levels made, not from the argument, where 0 stands for a full chain.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels.size()) - 1);
        if (m_format == D3DFMT_R16F || m_format == D3DFMT_R32F) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE); // as the single-channel formats sample here
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        }
        GLFormat gl = FormatOf(m_format);
        // From here the level count, sizes and format are fixed, and uploads fill the storage in
        // place. GL halves the sizes by the same rule as D3D9_MakeLevels, so the levels match.
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(m_levels.size()), gl.internal, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    }
    ~CGLTexture() override {
        if (m_texture != 0) {
            m_shared->Use();
            m_shared->FreeTexture(m_texture);
        }
        // Comes last, because letting go of shared may destroy the context that freeing the
        // texture needs.
        m_shared->Release();
    }
    uint32_t GetLevelCount() override { return static_cast<uint32_t>(m_levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override {
        if (desc == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
        *desc = D3DSURFACE_DESC{m_format, 1, m_usage, m_pool, 0, 0, m_levels[level].width, m_levels[level].height};
        return D3D_OK;
    }
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) override {
        // Empty bits mean a render target, which cannot be locked through its texture; its level's
        // surface can read it back from GL.
        if (locked == nullptr || level >= m_levels.size() || m_levels[level].bits.empty()) return D3DERR_INVALIDCALL;
        D3D9Level& l = m_levels[level];
        uint32_t x = rect != nullptr ? static_cast<uint32_t>(rect->left) : 0;
        uint32_t y = rect != nullptr ? static_cast<uint32_t>(rect->top) : 0;
        locked->Pitch = static_cast<int32_t>(l.pitch);
        // Counts in stored rows and units, so it holds for block formats too. In DXT5 a rectangle
        // from (8, 4) starts one pitch and 2 blocks of 16 bytes in; in a format of 4 bytes one
        // from (2, 3) starts three pitches and 8 bytes in.
        locked->pBits = l.bits.data() + static_cast<size_t>(D3D9_FormatRows(m_format, y)) * l.pitch + D3D9_FormatPitch(m_format, x);
        m_lockFlags = flags;
        return D3D_OK;
    }
    HRESULT UnlockRect(uint32_t level) override {
        if (level >= m_levels.size()) return D3DERR_INVALIDCALL;
        // The whole level is sent, whatever rectangle was locked. A read-only lock sends nothing,
        // and one with NO_DIRTY_UPDATE leaves its change in memory until the level is next
        // uploaded.
        if (m_texture != 0 && (m_lockFlags & (D3DLOCK_READONLY | D3DLOCK_NO_DIRTY_UPDATE)) == 0) {
            m_shared->Use();
            UploadLevel(m_shared, m_texture, level, m_format, m_levels[level]);
        }
        return D3D_OK;
    }
    // No dirty areas are tracked, as an upload takes the whole level anyway.
    HRESULT AddDirtyRect(const RECT_D3D*) override { return D3D_OK; }

    void UploadAll() {
        // Level 0 speaks for the others: either all levels were made with memory or none was.
        if (m_texture == 0 || m_levels.empty() || m_levels[0].bits.empty()) return;
        m_shared->Use();
        for (uint32_t level = 0; level < m_levels.size(); ++level) UploadLevel(m_shared, m_texture, level, m_format, m_levels[level]);
    }
    GLuint Texture() const { return m_texture; }
    D3DFORMAT Format() const { return m_format; }
    D3D9Level* Level(uint32_t level) { return level < m_levels.size() ? &m_levels[level] : nullptr; }
    // Called by a level's surface as it is destroyed, so that GetSurfaceLevel makes a new one and
    // does not hand out a dead pointer.
    void Forget(uint32_t level) { m_surfaces[level] = nullptr; }
    GLShared* Shared() const { return m_shared; }

private:
    GLShared* m_shared;
    uint32_t m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    GLuint m_texture = 0;
    std::vector<D3D9Level> m_levels;
    // One entry per level, null until its surface is asked for. These pointers hold no reference:
    // the surface holds one on the texture, and one in each direction would keep both alive for
    // ever.
    std::vector<CGLSurface*> m_surfaces;
    uint32_t m_lockFlags = 0;
};

// A render target, depth-stencil buffer, off-screen memory surface or a
// texture's level. GL-backed ones are read back when locked.
class CGLSurface : public IDirect3DSurface9 {
public:
    // Says where the picture lives. MEMORY has no GL object and TEXTURE_LEVEL uses its owner's;
    // the other kinds own one. The kind can differ from the one asked for, since a multisampled
    // colour surface becomes a RENDERBUFFER.
    enum Kind { COLOUR_TEXTURE, RENDERBUFFER, DEPTH, MEMORY, TEXTURE_LEVEL };

    CGLSurface(GLShared* shared, Kind kind, const D3DSURFACE_DESC& desc) : m_shared(shared), m_kind(kind), m_desc(desc) {
        shared->AddRef();
        m_desc.Format = kind == DEPTH ? desc.Format : Known(desc.Format);
        if (kind == MEMORY) {
            m_memory = D3D9_MakeLevels(m_desc.Format, desc.Width, desc.Height, 1, true)[0];
            return;
        }
        shared->Use();
        GLsizei w = static_cast<GLsizei>(desc.Width), h = static_cast<GLsizei>(desc.Height);
        // Types 0 and 1 give a plain surface. Higher ones are sample counts, cut to what the
        // driver offers: 4 becomes 2 where the maximum is 2, and a maximum below 2 leaves the
        // surface single-sampled.
        GLsizei samples = desc.MultiSampleType >= 2 ? std::min<GLsizei>(static_cast<GLsizei>(desc.MultiSampleType), shared->maxSamples) : 0;
        // Both variables must change, since the rest of the constructor goes by kind and
        // everything later by m_kind.
        if (kind == COLOUR_TEXTURE && samples >= 2) m_kind = kind = RENDERBUFFER;
        if (kind == COLOUR_TEXTURE) {
            glGenTextures(1, &m_texture);
            shared->BindToFill(m_texture);
            glTexStorage2D(GL_TEXTURE_2D, 1, FormatOf(m_desc.Format).internal, w, h);
        } else {
            // Depth and multisampled colour are drawn to and copied but not sampled, so a
            // renderbuffer does for them.
            glGenRenderbuffers(1, &m_renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
            GLenum internal = kind == DEPTH ? DepthFormatOf(m_desc.Format) : FormatOf(m_desc.Format).internal;
            if (samples >= 2) {
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, w, h);
                m_samples = samples;
            } else {
                glRenderbufferStorage(GL_RENDERBUFFER, internal, w, h);
            }
        }
    }
    // A texture level makes no GL object, so m_texture and m_renderbuffer stay 0. The reference on
    // the owner keeps the whole texture alive while one of its levels is in use, even after the
    // caller has released the texture.
    CGLSurface(CGLTexture* owner, uint32_t level, const D3DSURFACE_DESC& desc)
        : m_shared(owner->Shared()), m_kind(TEXTURE_LEVEL), m_desc(desc), m_owner(owner), m_level(level) {
        m_shared->AddRef();
        owner->AddRef();
    }
    // Serves all kinds, as freeing the name 0 does nothing. The owner must forget this surface
    // before it is released, because the release may destroy it. The reference on shared goes
    // last, after the GL objects that need its context.
    ~CGLSurface() override {
        m_shared->Use();
        m_shared->FreeTexture(m_texture);
        m_shared->FreeRenderbuffer(m_renderbuffer);
        if (m_owner != nullptr) {
            m_owner->Forget(m_level);
            m_owner->Release();
        }
        m_shared->Release();
    }

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
        if (desc == nullptr) return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    Kind GetKind() const { return m_kind; }
    bool IsDepth() const { return m_kind == DEPTH; }
    bool HasStencil() const { return m_kind == DEPTH && DepthFormatOf(m_desc.Format) == GL_DEPTH24_STENCIL8; }
    bool Multisampled() const { return m_samples >= 2; }
    // False for memory surfaces and for levels of textures kept in system memory, neither of which
    // has anything to attach to a framebuffer.
    bool OnGL() const { return m_kind != MEMORY && !(m_kind == TEXTURE_LEVEL && m_owner->Texture() == 0); }
    const D3DSURFACE_DESC& Desc() const { return m_desc; }
    // Null for a surface that lives in GL alone. A level of a render-target texture gives a level
    // with empty bits instead, which is why LockRect tests for both.
    D3D9Level* Memory() {
        if (m_kind == MEMORY) return &m_memory;
        if (m_kind == TEXTURE_LEVEL) return m_owner->Level(m_level);
        return nullptr;
    }
    CGLTexture* Owner() const { return m_owner; }
    uint32_t LevelIndex() const { return m_level; }
    // A back buffer whose picture lives in the window's framebuffer (rows
    // turned over) rather than in its texture.
    bool InWindow() const { return m_inWindow; }
    void SetInWindow(bool on) { m_inWindow = on; }
    // Attaches to the bound framebuffer of that target.
    void Attach(GLenum target, GLenum attachment) const {
        // The framebuffer bound to that target must be one of ours, since the window's framebuffer
        // takes no attachments. The surface stays attached until something replaces or detaches
        // it.
        if (m_kind == COLOUR_TEXTURE) {
            glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, m_texture, 0);
        } else if (m_kind == TEXTURE_LEVEL) {
            glFramebufferTexture2D(target, attachment, GL_TEXTURE_2D, m_owner->Texture(), static_cast<GLint>(m_level));
        } else {
            glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, m_renderbuffer);
        }
    }
    // The combined point attaches depth and stencil in one call. A format without stencil has to
    // use the plain depth point, or the framebuffer would be incomplete.
    GLenum DepthAttachment() const { return HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }
    // A clear of the whole depth (and stencil) surface, asked for and not yet
    // made: it is made before a draw tests or writes them or a copy reads
    // them, so that a clear no draw uses costs nothing.
    GLbitfield pendingClear = 0; // GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT
    GLfloat pendingDepth = 1.0f;
    GLint pendingStencil = 0;

private:
    GLShared* m_shared;
    Kind m_kind;
    D3DSURFACE_DESC m_desc;
    CGLTexture* m_owner = nullptr;
    uint32_t m_level = 0;
    GLuint m_texture = 0, m_renderbuffer = 0;
    GLsizei m_samples = 0;
    D3D9Level m_memory;
    // Pixels handed out by locking a surface that lives in GL. It has bytes in it from LockRect to
    // UnlockRect, which is how the latter knows that there is a picture to write back.
    std::vector<uint8_t> m_readBack;
    RECT_D3D m_lockRect{};
    uint32_t m_lockFlags = 0;
    bool m_locked = false;
    bool m_inWindow = false;
};

HRESULT CGLTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) {
    if (surface == nullptr || level >= m_levels.size()) return D3DERR_INVALIDCALL;
    // Asking twice for a level gives the same surface while it lives, with one more reference for
    // the second caller.
    if (m_surfaces[level] != nullptr) {
        m_surfaces[level]->AddRef();
    } else {
        D3DSURFACE_DESC desc;
        GetLevelDesc(level, &desc);
        m_surfaces[level] = new CGLSurface(this, level, desc);
    }
    *surface = m_surfaces[level];
    return D3D_OK;
}

// A single-sampled copy of the multisampled surface bound for reading, kept
// until it goes out of scope; reads and flipped blits need one.
class CResolvedCopy {
public:
    // Expects the multisampled surface attached to the framebuffer bound for reading, and its full
    // size, as resolving cannot scale. The copy ends up bound for drawing; the caller binds
    // Framebuffer() to read from it, and has to set the draw binding right afterwards.
    CResolvedCopy(uint32_t width, uint32_t height) {
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_rb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rb);
        glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                          static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Deleting a bound framebuffer leaves 0 bound in its place, so users of the copy bind the
    // drawing framebuffer again after it has gone.
    ~CResolvedCopy() {
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_rb);
    }
    // A second owner would delete the same GL names twice.
    CResolvedCopy(const CResolvedCopy&) = delete;
    CResolvedCopy& operator=(const CResolvedCopy&) = delete;
    GLuint Framebuffer() const { return m_fbo; }

private:
    GLuint m_fbo = 0, m_rb = 0;
};

// Reads rows of a GL-backed colour surface as 32-bit BGRA, top row first.
void ReadColour(GLShared* shared, CGLSurface* surface, const RECT_D3D& r, uint8_t* out, uint32_t pitch) {
    shared->EnsureCopyFramebuffers();
    GLsizei w = r.right - r.left, h = r.bottom - r.top;
    if (surface->InWindow()) {
        // The window's rows run bottom up: read them so, then turn them over.
        std::vector<uint8_t> rows(static_cast<size_t>(w) * 4 * static_cast<size_t>(h));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL's first row of the rectangle is Direct3D's last: in a window 600 high, rows 100 to
        // 150 are read from row 450 up. The loop then copies the last row read to the top of out.
        glReadPixels(r.left, static_cast<GLint>(surface->Desc().Height) - r.bottom, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        for (GLsizei y = 0; y < h; ++y)
            std::memcpy(out + static_cast<size_t>(y) * pitch, rows.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, shared->drawFramebuffer);
        return;
    }
    // An earlier copy may have left another surface attached here, so the one to read is attached
    // on each call.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, shared->copyRead);
    surface->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
    std::optional<CResolvedCopy> resolved;
    if (surface->Multisampled()) {
        resolved.emplace(surface->Desc().Width, surface->Desc().Height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved->Framebuffer());
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Counted in pixels of 4 bytes, this makes GL place the rows pitch bytes apart, even when the
    // rectangle is narrower than the destination. It has to return to 0 afterwards, as the window
    // path above reads its rows without gaps.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
    glReadPixels(r.left, r.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    resolved.reset();
    glBindFramebuffer(GL_FRAMEBUFFER, shared->drawFramebuffer);
}

HRESULT CGLSurface::LockRect(D3DLOCKED_RECT* locked, const RECT_D3D* rect, uint32_t flags) {
    // A surface with bytes in memory hands out a pointer to them. Another colour surface is read
    // back from GL into m_readBack, and UnlockRect writes that back. A second lock before the
    // unlock is refused.
    if (locked == nullptr || m_locked) return D3DERR_INVALIDCALL;
    RECT_D3D r = rect != nullptr ? *rect : RECT_D3D{0, 0, static_cast<int32_t>(m_desc.Width), static_cast<int32_t>(m_desc.Height)};
    // Empty and inverted rectangles are refused as well, so the sizes worked out below are
    // positive.
    if (r.left < 0 || r.top < 0 || r.right > static_cast<int32_t>(m_desc.Width) || r.bottom > static_cast<int32_t>(m_desc.Height) ||
        r.left >= r.right || r.top >= r.bottom) {
        return D3DERR_INVALIDCALL;
    }
    D3D9Level* memory = Memory();
    if (memory != nullptr && !memory->bits.empty()) {
        // The texture does the work for its level, but m_locked has to be set here as well, or
        // UnlockRect would refuse the surface.
        if (m_kind == TEXTURE_LEVEL) return m_owner->LockRect(m_level, locked, rect, flags) == D3D_OK ? (m_locked = true, D3D_OK) : D3DERR_INVALIDCALL;
        locked->Pitch = static_cast<int32_t>(memory->pitch);
        locked->pBits = memory->bits.data() + static_cast<size_t>(D3D9_FormatRows(m_desc.Format, r.top)) * memory->pitch +
                        D3D9_FormatPitch(m_desc.Format, r.left);
        m_locked = true;
        return D3D_OK;
    }
    // The read-back delivers 32-bit pixels, so a format with 2 or 16 bytes a pixel cannot be
    // locked this way, nor can a depth surface.
    if (m_kind == DEPTH || !OnGL() || D3D9_FormatPitch(m_desc.Format, 1) != 4) return D3DERR_INVALIDCALL;
    m_shared->Use();
    uint32_t pitch = static_cast<uint32_t>(r.right - r.left) * 4;
    m_readBack.assign(static_cast<size_t>(pitch) * (r.bottom - r.top), 0);
    ReadColour(m_shared, this, r, m_readBack.data(), pitch);
    locked->Pitch = static_cast<int32_t>(pitch);
    locked->pBits = m_readBack.data();
    m_lockRect = r;
    m_lockFlags = flags;
    m_locked = true;
    return D3D_OK;
}

HRESULT CGLSurface::UnlockRect() {
    if (!m_locked) return D3DERR_INVALIDCALL;
    m_locked = false;
    // Follows the cases of LockRect: a level with bytes leaves the upload to its texture, a memory
    // surface has an empty m_readBack and is done, and a read-back goes on to be written to GL.
    if (m_kind == TEXTURE_LEVEL && m_owner->Level(m_level) != nullptr && !m_owner->Level(m_level)->bits.empty()) {
        return m_owner->UnlockRect(m_level);
    }
    if (m_readBack.empty()) return D3D_OK;
    // Pixels go back into textures only, and just the rectangle that was locked. m_level is 0 for
    // a surface that owns its texture, so one call serves both kinds.
    if ((m_lockFlags & D3DLOCK_READONLY) == 0 && (m_kind == COLOUR_TEXTURE || m_kind == TEXTURE_LEVEL)) {
        m_shared->Use();
        m_shared->BindToFill(m_kind == COLOUR_TEXTURE ? m_texture : m_owner->Texture());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(m_level), m_lockRect.left, m_lockRect.top, m_lockRect.right - m_lockRect.left,
                        m_lockRect.bottom - m_lockRect.top, GL_BGRA, GL_UNSIGNED_BYTE, m_readBack.data());
    }
    m_readBack.clear();
    return D3D_OK;
}

// GLSL programs: uniforms laid out in registers, uploaded before each draw.
class CGLProgram : public CProgramTable {
public:
    // Takes over a linked program, which the destructor deletes.
    CGLProgram(GLShared* shared, GLuint program) : m_shared(shared), m_program(program) { shared->AddRef(); }
    ~CGLProgram() override {
        m_shared->Use();
        glDeleteProgram(m_program);
        m_shared->Release();
    }
    GLuint Program() const { return m_program; }
    // Runs in step with constants: entry i is the GL location of constant i. ApplyConstants walks
    // both with one counter, so adding to one without the other would send values to the wrong
    // uniforms.
    std::vector<GLint> locations; // per constant
    // Location of the offset uniform that WithHalfPixel adds; at -1 nothing is sent for it.
    GLint halfPixel = -1;

private:
    GLShared* m_shared;
    GLuint m_program;
};

// ---- the device -----------------------------------------------------------

GLenum CompareOf(uint32_t v) {
    // Indexed by Direct3D's value, from 1 for never to 8 for always. Zero is no comparison there
    // and passes everything, as do values above 8.
    static const GLenum map[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v <= 8 ? map[v] : GL_ALWAYS;
}

// BOTHSRCALPHA and BOTHINVSRCALPHA each stand for a pair of factors, so ApplyRenderStates splits
// them before it calls this; here they would fall through to GL_ONE. The two SRCCOLOR2 factors
// read a fragment shader's second colour output.
GLenum BlendOf(uint32_t v) {
    switch (v) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    case D3DBLEND_SRCCOLOR2: return GL_SRC1_COLOR;
    case D3DBLEND_INVSRCCOLOR2: return GL_ONE_MINUS_SRC1_COLOR;
    default: return GL_ONE;
    }
}

GLenum BlendOpOf(uint32_t v) {
    switch (v) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// The names do not match up: Direct3D's INCRSAT stops at the maximum, as GL_INCR does, while its
// plain INCR wraps from 255 to 0, which GL calls GL_INCR_WRAP. The same goes for the decrements.
GLenum StencilOpOf(uint32_t v) {
    switch (v) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

// An unknown type would draw triangles, but the draw calls have refused it by then, since
// D3D9_VertexCount gives 0 for it.
GLenum PrimitiveOf(uint32_t type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Turns a colour packed as alpha, red, green, blue from the top byte down into GL's red, green,
// blue, alpha: 0x80FF4000 gives 1.0, 0.251, 0.0 and 0.502.
void ColourValue(D3DCOLOR c, GLfloat out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

// Attribute locations of GLSL programs, by the names the game's shaders use.
enum : GLuint { ATTRIB_POSITION = 0, ATTRIB_NORMAL = 1, ATTRIB_COLOUR0 = 2, ATTRIB_COLOUR1 = 3, ATTRIB_TEXCOORD0 = 4 };
constexpr GLuint ATTRIB_COUNT = ATTRIB_TEXCOORD0 + 8;

class CGLDevice : public IDirect3DDevice9 {
public:
    CGLDevice(GLShared* shared, uint32_t adapter, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps)
        : m_shared(shared), m_adapter(adapter), m_params(params), m_caps(caps) {
        // Sets GL up and makes the device's lasting objects: a framebuffer, a sampler object per
        // unit and a white texture. MakeBackBuffer comes last, because it binds the framebuffer
        // and because freeing or copying surfaces looks up the framebuffer names kept in shared.
        shared->AddRef();
        shared->Use();
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // A flat-shaded primitive takes its colour from its first vertex in Direct3D, but from its
        // last in GL unless told otherwise.
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
        glFrontFace(GL_CW); // clockwise on a top-down target is front-facing
        glDisable(GL_DITHER);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glHint(GL_FOG_HINT, GL_NICEST);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        shared->drawFramebuffer = shared->targetFramebuffer = m_framebuffer;
        glGenSamplers(static_cast<GLsizei>(D3D9_MAX_SAMPLERS), m_samplers);
        // A sampler object overrides the filter and wrap settings of the texture on its unit.
        // Sampler states thus belong to the unit, as in Direct3D, and one texture can be sampled
        // differently on two units.
        for (uint32_t i = 0; i < D3D9_MAX_SAMPLERS; ++i) glBindSampler(i, m_samplers[i]);
        const uint32_t white = 0xFFFFFFFFu;
        // Stands in where no texture is set, so that a stage multiplying by its texture leaves the
        // colour as it was. With 0 as its highest level it is complete under any mip filter.
        glGenTextures(1, &m_white);
        shared->BindToFill(m_white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        MakeBackBuffer();
    }
    ~CGLDevice() override {
        m_shared->Use();
        // Bindings go first and the device's own surfaces after them, while the framebuffer they
        // may be attached to still exists for Detach to search.
        ReleaseBindings();
        if (m_windowDepth != nullptr) m_windowDepth->Release();
        if (m_backBuffer != nullptr) m_backBuffer->Release();
        if (m_autoDepth != nullptr) m_autoDepth->Release();
        glDeleteFramebuffers(1, &m_framebuffer);
        // A deleted framebuffer must not be bound again. Detach skips a name of 0, so this has to
        // be set before the white texture is freed, and it also protects resources that outlive
        // the device.
        m_shared->targetFramebuffer = 0;
        glDeleteSamplers(static_cast<GLsizei>(D3D9_MAX_SAMPLERS), m_samplers);
        m_shared->FreeTexture(m_white);
        // A surface that outlives the device can still be read back, and the read ends by binding
        // this name.
        m_shared->drawFramebuffer = 0;
        m_shared->Release();
    }

    HRESULT TestCooperativeLevel() override { return D3D_OK; }

    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override {
        // The size has to be given; 0 is not taken to mean the window's size. On success the back
        // buffer and automatic depth buffer are replaced and all state returns to its defaults.
        // Other textures and surfaces keep their contents but are no longer bound.
        if (params == nullptr || params->BackBufferWidth == 0 || params->BackBufferHeight == 0) return D3DERR_INVALIDCALL;
        Use();
        m_params = *params;
        MakeBackBuffer();
        return D3D_OK;
    }

    // A destination rectangle (client coordinates, top row first) takes the
    // picture; the rest of the window is cleared to black.
    HRESULT Present(const RECT_D3D*, const RECT_D3D* dest, D3DWindow, const void*) override {
        Use();
        int w = 0, h = 0;
        if (!m_shared->context->DrawableSize(&w, &h)) {
            glFinish(); // nothing to show: the frame is done when the work is
            return D3D_OK;
        }
        auto* back = static_cast<CGLSurface*>(m_backBuffer);
        const D3DSURFACE_DESC& d = back->Desc();
        if (back->InWindow()) {
            // The quick way needs a window still of the back buffer's size and no destination
            // rectangle. In any other case the picture first returns to its texture and takes the
            // scaled copy below.
            if (dest == nullptr && static_cast<uint32_t>(w) == d.Width && static_cast<uint32_t>(h) == d.Height) {
                m_shared->context->Swap();
                return D3D_OK;
            }
            LeaveWindow(); // the window changed size during the frame
        }
        m_shared->EnsureCopyFramebuffers();
        GLuint source = m_shared->copyRead;
        std::optional<CResolvedCopy> resolved;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        back->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
        if (back->Multisampled()) {
            // A multisampled copy cannot flip: resolve first.
            resolved.emplace(d.Width, d.Height);
            source = resolved->Framebuffer();
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor would cut both the clear and the copy, so it goes off before them. The next
        // draw turns it on again if the state asks for it.
        glDisable(GL_SCISSOR_TEST);
        // Client coordinates with the top row first, the whole window by default. The copy turns
        // them over: in a window 600 high, top 0 and bottom 600 become 600 and 0, which puts the
        // picture's row 0 at the top.
        GLint left = 0, top = 0, right = w, bottom = h;
        if (dest != nullptr) {
            left = dest->left, top = dest->top, right = dest->right, bottom = dest->bottom;
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            m_dirtyRender = true;
        }
        // A whole multiple keeps its pixels sharp; any other size is blended.
        const auto multiple = [](GLint length, uint32_t of) { return length > 0 && static_cast<uint32_t>(length) % of == 0; };
        // A 640 by 480 picture fills 1280 by 960 at twice its size and is copied with GL_NEAREST;
        // at 1000 by 750 it gets GL_LINEAR.
        const bool whole = multiple(right - left, d.Width) && multiple(bottom - top, d.Height);
        // The window shows row 0 at the bottom; ours is the top.
        glBlitFramebuffer(0, 0, static_cast<GLint>(d.Width), static_cast<GLint>(d.Height), left, h - top, right, h - bottom,
                          GL_COLOR_BUFFER_BIT, whole ? GL_NEAREST : GL_LINEAR);
        resolved.reset();
        m_shared->context->Swap();
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
        m_dirtyRender = true;
        return D3D_OK;
    }

    // Each scene draws its back buffer in the window when the window is of
    // its size and nothing keeps it out; the picture moves along.
    HRESULT BeginScene() override {
        if (m_inScene) return D3DERR_INVALIDCALL;
        m_inScene = true;
        auto* back = static_cast<CGLSurface*>(m_backBuffer);
        int w = 0, h = 0;
        // A multisampled back buffer is a RENDERBUFFER and stays out of the window, as does one
        // that had to leave it since the last reset. DrawableSize is false without a window, which
        // ends the test before the sizes are compared.
        const bool fits = m_shared->windowFits && !m_windowRefused && back->GetKind() == CGLSurface::COLOUR_TEXTURE &&
                          m_shared->context->DrawableSize(&w, &h) && static_cast<uint32_t>(w) == back->Desc().Width &&
                          static_cast<uint32_t>(h) == back->Desc().Height;
        // Nothing is copied while the answer is the same as before, so a steady run of frames
        // costs no move.
        if (fits != back->InWindow()) {
            Use();
            fits ? EnterWindow() : LeaveWindow();
        }
        return D3D_OK;
    }
    HRESULT EndScene() override {
        if (!m_inScene) return D3DERR_INVALIDCALL;
        m_inScene = false;
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
        if (caps == nullptr) return D3DERR_INVALIDCALL;
        *caps = m_caps;
        return D3D_OK;
    }

    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z, uint32_t stencil) override {
        Use();
        // Comes first, since it settles whether the window is drawn in, and the scissor rows below
        // depend on that. It also attaches the current targets, so the clear reaches them.
        ApplyTargets();
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET) {
            GLfloat c[4];
            ColourValue(colour, c);
            glClearColor(c[0], c[1], c[2], c[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        // Direct3D clears the viewport (and the scissor rectangle when it is on), whatever the masks.
        const D3DVIEWPORT9& vp = m_state.viewport;
        RECT_D3D area{static_cast<int32_t>(vp.X), static_cast<int32_t>(vp.Y), static_cast<int32_t>(vp.X + vp.Width),
                      static_cast<int32_t>(vp.Y + vp.Height)};
        if (m_state.renderStates[D3DRS_SCISSORTESTENABLE]) {
            // Cuts the viewport to the scissor: 0 to 640 and 100 to 800 leave 100 to 640. The
            // result may be empty, which clearRect catches.
            area.left = std::max(area.left, m_state.scissor.left);
            area.top = std::max(area.top, m_state.scissor.top);
            area.right = std::min(area.right, m_state.scissor.right);
            area.bottom = std::min(area.bottom, m_state.scissor.bottom);
        }
        auto* depth = static_cast<CGLSurface*>(m_depth);
        GLbitfield depthBits = 0;
        if ((flags & D3DCLEAR_ZBUFFER) && depth != nullptr) depthBits |= GL_DEPTH_BUFFER_BIT;
        if ((flags & D3DCLEAR_STENCIL) && depth != nullptr && depth->HasStencil()) depthBits |= GL_STENCIL_BUFFER_BIT;
        if (depthBits != 0) {
            // A clear can wait only if no pixel of the depth surface keeps its old value: there is
            // no list of rectangles, and the area covers the surface, which may be larger than the
            // colour target.
            const bool whole = (count == 0 || rects == nullptr) && area.left <= 0 && area.top <= 0 &&
                               area.right >= static_cast<int32_t>(depth->Desc().Width) &&
                               area.bottom >= static_cast<int32_t>(depth->Desc().Height);
            if (whole) {
                // Kept for the first draw or copy that needs it.
                depth->pendingClear |= depthBits;
                if (depthBits & GL_DEPTH_BUFFER_BIT) depth->pendingDepth = z;
                if (depthBits & GL_STENCIL_BUFFER_BIT) depth->pendingStencil = static_cast<GLint>(stencil & 0xFF);
                depthBits = 0;
            } else {
                MakePendingClear(depth); // what the part leaves keeps the earlier clear
            }
        }
        // Set after MakePendingClear, which uses the same GL clear values for the older clear. The
        // write masks must be open because GL's clears obey them.
        if (depthBits & GL_DEPTH_BUFFER_BIT) {
            glClearDepth(z);
            glDepthMask(GL_TRUE);
        }
        if (depthBits & GL_STENCIL_BUFFER_BIT) {
            glClearStencil(static_cast<GLint>(stencil & 0xFF));
            glStencilMask(0xFF);
        }
        mask |= depthBits;
        if (mask != 0) {
            glEnable(GL_SCISSOR_TEST);
            // glClear takes no rectangle, so each one is cut to the area and set as the scissor.
            // In the window the scissor counts from the bottom: rows 100 to 150 of 600 begin at
            // 450.
            auto clearRect = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
                x1 = std::max(x1, area.left);
                y1 = std::max(y1, area.top);
                x2 = std::min(x2, area.right);
                y2 = std::min(y2, area.bottom);
                if (x2 <= x1 || y2 <= y1) return;
                glScissor(x1, m_boundWindow ? WindowHeight() - y2 : y1, x2 - x1, y2 - y1);
                glClear(mask);
            };
            if (count == 0 || rects == nullptr) {
                clearRect(area.left, area.top, area.right, area.bottom);
            } else {
                for (uint32_t i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
            }
            // The scissor, and perhaps the masks, no longer match the render states, so the next
            // draw has to send them again.
            m_dirtyRender = true;
        }
        return D3D_OK;
    }

    HRESULT SetRenderState(uint32_t state, uint32_t value) override {
        if (state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
        // Set calls only store the value and mark it; the Apply steps in Draw turn it into GL
        // calls. The texture factor is also a constant of the texture stages, and specular also
        // decides the material's highlight, so these two states mark those groups as well.
        m_state.renderStates[state] = value;
        m_dirtyRender = true;
        if (state == D3DRS_TEXTUREFACTOR) m_dirtyStages = true;
        if (state == D3DRS_SPECULARENABLE) m_dirtyLights = true;
        return D3D_OK;
    }
    HRESULT GetRenderState(uint32_t state, uint32_t* value) override {
        if (value == nullptr || state >= D3D_RENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
        *value = m_state.renderStates[state];
        return D3D_OK;
    }
    HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override {
        if (sampler >= D3D9_MAX_SAMPLERS || type >= D3D_SAMPLERSTATE_COUNT) return D3DERR_INVALIDCALL;
        m_state.samplerStates[sampler][type] = value;
        // One bit for each sampler, so that ApplyStages updates just the sampler objects that
        // changed.
        m_dirtySamplers |= 1u << sampler;
        return D3D_OK;
    }
    HRESULT GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value) override {
        if (value == nullptr || sampler >= D3D9_MAX_SAMPLERS || type >= D3D_SAMPLERSTATE_COUNT) return D3DERR_INVALIDCALL;
        *value = m_state.samplerStates[sampler][type];
        return D3D_OK;
    }
    HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override {
        if (stage >= D3D9_MAX_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) return D3DERR_INVALIDCALL;
        m_state.stageStates[stage][type] = value;
        m_dirtyStages = true;
        return D3D_OK;
    }
    HRESULT GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value) override {
        if (value == nullptr || stage >= D3D9_MAX_STAGES || type >= D3D_TEXTURESTAGESTATE_COUNT) return D3DERR_INVALIDCALL;
        *value = m_state.stageStates[stage][type];
        return D3D_OK;
    }
    HRESULT SetTexture(uint32_t stage, IDirect3DBaseTexture9* texture) override {
        // There are sixteen slots but eight fixed-function stages; the upper slots serve shader
        // programs. The type is checked here once, so that later code can cast the pointer without
        // asking.
        if (stage >= D3D9_MAX_SAMPLERS) return D3DERR_INVALIDCALL;
        if (texture != nullptr && dynamic_cast<CGLTexture*>(texture) == nullptr) return D3DERR_INVALIDCALL;
        Swap(m_textures[stage], texture);
        m_dirtyStages = true;
        return D3D_OK;
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) override {
        if (matrix == nullptr) return D3DERR_INVALIDCALL;
        // The view also places the lights, and the projection is used in working out table fog, so
        // they mark the lights and the render states besides the transforms. Transforms of other
        // types are accepted and not stored.
        if (type == D3DTS_WORLD) m_state.world = *matrix;
        else if (type == D3DTS_VIEW) m_state.view = *matrix, m_dirtyLights = true;
        else if (type == D3DTS_PROJECTION) m_state.projection = *matrix, m_dirtyRender = true;
        else return D3D_OK;
        m_dirtyTransforms = true;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override {
        if (matrix == nullptr) return D3DERR_INVALIDCALL;
        if (type == D3DTS_WORLD) *matrix = m_state.world;
        else if (type == D3DTS_VIEW) *matrix = m_state.view;
        else if (type == D3DTS_PROJECTION) *matrix = m_state.projection;
        else return D3DERR_INVALIDCALL;
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override {
        if (viewport == nullptr) return D3DERR_INVALIDCALL;
        m_state.viewport = *viewport;
        // The matrices depend on the viewport too: the half-pixel offset is a fraction of its
        // size, and pretransformed vertices are mapped through it.
        m_dirtyViewport = m_dirtyTransforms = true;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override {
        if (viewport == nullptr) return D3DERR_INVALIDCALL;
        *viewport = m_state.viewport;
        return D3D_OK;
    }
    HRESULT SetScissorRect(const RECT_D3D* rect) override {
        if (rect == nullptr) return D3DERR_INVALIDCALL;
        m_state.scissor = *rect;
        m_dirtyRender = true;
        return D3D_OK;
    }
    HRESULT SetLight(uint32_t index, const D3DLIGHT9* light) override {
        if (light == nullptr || index >= D3D9_MAX_LIGHTS) return D3DERR_INVALIDCALL;
        m_state.lights[index] = *light;
        m_dirtyLights = true;
        return D3D_OK;
    }
    HRESULT LightEnable(uint32_t index, int32_t enable) override {
        if (index >= D3D9_MAX_LIGHTS) return D3DERR_INVALIDCALL;
        m_state.lightEnabled[index] = enable != 0;
        m_dirtyLights = true;
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL9* material) override {
        if (material == nullptr) return D3DERR_INVALIDCALL;
        m_state.material = *material;
        m_dirtyLights = true;
        return D3D_OK;
    }

    HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) override {
        // Target 0 cannot be unset, while null empties any of the others. The number of targets
        // allowed comes from the caps given to the device.
        if (index >= D3D9_MAX_TARGETS || index >= m_caps.NumSimultaneousRTs || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
        auto* s = dynamic_cast<CGLSurface*>(surface);
        if (surface != nullptr && (s == nullptr || s->IsDepth() || !s->OnGL())) return D3DERR_INVALIDCALL;
        Swap(m_targets[index], surface);
        m_dirtyTargets = true;
        if (index == 0) {
            // As Direct3D does: the viewport becomes the whole new target.
            m_state.viewport = D3DVIEWPORT9{0, 0, s->Desc().Width, s->Desc().Height, 0.0f, 1.0f};
            m_dirtyViewport = m_dirtyTransforms = true;
        }
        return D3D_OK;
    }
    HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) override {
        if (surface == nullptr || index >= D3D9_MAX_TARGETS) return D3DERR_INVALIDCALL;
        *surface = m_targets[index];
        if (*surface == nullptr) return D3DERR_NOTFOUND;
        (*surface)->AddRef();
        return D3D_OK;
    }
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override {
        auto* s = dynamic_cast<CGLSurface*>(surface);
        if (surface != nullptr && (s == nullptr || !s->IsDepth())) return D3DERR_INVALIDCALL;
        Swap(m_depth, surface);
        m_dirtyTargets = true;
        return D3D_OK;
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override {
        if (surface == nullptr) return D3DERR_INVALIDCALL;
        *surface = m_depth;
        if (*surface == nullptr) return D3DERR_NOTFOUND;
        (*surface)->AddRef();
        return D3D_OK;
    }
    HRESULT GetBackBuffer(uint32_t, uint32_t, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override {
        // There is one back buffer, so the indices are not looked at. The caller gets a reference
        // of its own; after a reset that still names the old surface, not the new one.
        if (surface == nullptr) return D3DERR_INVALIDCALL;
        *surface = m_backBuffer;
        m_backBuffer->AddRef();
        return D3D_OK;
    }

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void*) override {
        if (texture == nullptr || width == 0 || height == 0 || width > m_caps.MaxTextureWidth || height > m_caps.MaxTextureHeight) {
            return D3DERR_INVALIDCALL;
        }
        // A render target has no copy in memory, so it belongs in the default pool.
        if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
        Use();
        *texture = new CGLTexture(m_shared, width, height, levels, usage, format, pool);
        return D3D_OK;
    }
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t, int32_t,
                               IDirect3DSurface9** surface, void*) override {
        if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
        Use();
        *surface = new CGLSurface(m_shared, CGLSurface::COLOUR_TEXTURE,
                                  D3DSURFACE_DESC{format, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, 0, width, height});
        return D3D_OK;
    }
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample, uint32_t, int32_t,
                                      IDirect3DSurface9** surface, void*) override {
        if (surface == nullptr || width == 0 || height == 0 || !D3D9_IsDepthFormat(format)) return D3DERR_INVALIDCALL;
        Use();
        *surface = new CGLSurface(m_shared, CGLSurface::DEPTH,
                                  D3DSURFACE_DESC{format, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, 0, width, height});
        return D3D_OK;
    }
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, void*) override {
        if (surface == nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
        *surface = new CGLSurface(m_shared, CGLSurface::MEMORY, D3DSURFACE_DESC{format, 1, 0, pool, 0, 0, width, height});
        return D3D_OK;
    }

    HRESULT StretchRect(IDirect3DSurface9* source, const RECT_D3D* sourceRect, IDirect3DSurface9* dest, const RECT_D3D* destRect,
                        uint32_t filter) override {
        auto* s = dynamic_cast<CGLSurface*>(source);
        auto* d = dynamic_cast<CGLSurface*>(dest);
        // Both sides must live in GL and be of one sort, colour to colour or depth to depth.
        // Rectangles of different sizes scale the picture.
        if (s == nullptr || d == nullptr || !s->OnGL() || !d->OnGL() || s->IsDepth() != d->IsDepth()) return D3DERR_INVALIDCALL;
        Use();
        RECT_D3D sr = sourceRect != nullptr ? *sourceRect : RECT_D3D{0, 0, static_cast<int32_t>(s->Desc().Width), static_cast<int32_t>(s->Desc().Height)};
        RECT_D3D dr = destRect != nullptr ? *destRect : RECT_D3D{0, 0, static_cast<int32_t>(d->Desc().Width), static_cast<int32_t>(d->Desc().Height)};
        // If the window holds the contents of either depth surface, they come home first, so that
        // the pending clears and the copy below work on the surfaces' own buffers. The next draw
        // in the window loads them again.
        if (s == m_windowDepth || d == m_windowDepth) SaveWindowDepth();
        if (s->IsDepth()) {
            // The source's clear has to be in its buffer before that is read. The destination's
            // must be made now as well, because made later it would wipe out what was copied.
            MakePendingClear(s);
            MakePendingClear(d);
        }
        m_shared->EnsureCopyFramebuffers();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_shared->copyRead);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_shared->copyDraw);
        GLbitfield mask;
        if (s->IsDepth()) {
            s->Attach(GL_READ_FRAMEBUFFER, s->DepthAttachment());
            d->Attach(GL_DRAW_FRAMEBUFFER, d->DepthAttachment());
            // Stencil goes along only if both surfaces have it. GL copies depth and stencil with
            // GL_NEAREST alone, so the caller's filter is set aside.
            mask = GL_DEPTH_BUFFER_BIT | (s->HasStencil() && d->HasStencil() ? GL_STENCIL_BUFFER_BIT : 0);
            filter = D3DTEXF_POINT;
        } else {
            // A back buffer in the window is read or written there, its rows turned over.
            auto side = [this](CGLSurface* x, GLenum target, RECT_D3D* r) {
                if (!x->InWindow()) {
                    x->Attach(target, GL_COLOR_ATTACHMENT0);
                    target == GL_READ_FRAMEBUFFER ? glReadBuffer(GL_COLOR_ATTACHMENT0) : glDrawBuffer(GL_COLOR_ATTACHMENT0);
                    return;
                }
                glBindFramebuffer(target, 0);
                target == GL_READ_FRAMEBUFFER ? glReadBuffer(GL_BACK) : glDrawBuffer(GL_BACK);
                // At a height of 600, top 0 and bottom 600 become 600 and 0. The rectangle now
                // runs backwards, which makes the blit turn the rows over; with both sides in the
                // window the two turns cancel out.
                r->top = WindowHeight() - r->top;
                r->bottom = WindowHeight() - r->bottom;
            };
            side(s, GL_READ_FRAMEBUFFER, &sr);
            side(d, GL_DRAW_FRAMEBUFFER, &dr);
            mask = GL_COLOR_BUFFER_BIT;
        }
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, mask,
                          filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        // Detach, so a surface freed later leaves nothing behind here.
        if (s->IsDepth()) {
            glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, s->DepthAttachment(), GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, d->DepthAttachment(), GL_RENDERBUFFER, 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
        m_dirtyRender = true;
        return D3D_OK;
    }
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override {
        auto* from = dynamic_cast<CGLTexture*>(source);
        auto* to = dynamic_cast<CGLTexture*>(dest);
        if (from == nullptr || to == nullptr || from->Format() != to->Format()) return D3DERR_INVALIDCALL;
        // Goes as far as both chains reach and copies the levels whose sizes in bytes agree;
        // another level keeps what it had. Afterwards the whole destination is uploaded, not just
        // the levels that changed.
        for (uint32_t level = 0; level < to->GetLevelCount() && level < from->GetLevelCount(); ++level) {
            D3D9Level* a = from->Level(level);
            D3D9Level* b = to->Level(level);
            if (a->bits.size() == b->bits.size() && !a->bits.empty()) b->bits = a->bits;
        }
        to->UploadAll();
        return D3D_OK;
    }
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest) override {
        auto* s = dynamic_cast<CGLSurface*>(renderTarget);
        auto* d = dynamic_cast<CGLSurface*>(dest);
        if (s == nullptr || d == nullptr || !s->OnGL() || s->IsDepth() || d->Memory() == nullptr) return D3DERR_INVALIDCALL;
        // There is no scaling or conversion: ReadColour writes 32-bit rows at the destination's
        // pitch, so the sizes must be equal and the destination's format must take 4 bytes a
        // pixel.
        if (s->Desc().Width != d->Desc().Width || s->Desc().Height != d->Desc().Height || D3D9_FormatPitch(d->Desc().Format, 1) != 4) {
            return D3DERR_INVALIDCALL;
        }
        Use();
        D3D9Level* memory = d->Memory();
        ReadColour(m_shared, s, RECT_D3D{0, 0, static_cast<int32_t>(s->Desc().Width), static_cast<int32_t>(s->Desc().Height)}, memory->bits.data(), memory->pitch);
        return D3D_OK;
    }

    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, void*) override {
        if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
        *buffer = new CMemoryVertexBuffer(length, usage, fvf, pool);
        return D3D_OK;
    }
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) override {
        if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
        *declaration = new CMemoryVertexDeclaration(elements);
        return D3D_OK;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
        if (declaration != nullptr && dynamic_cast<CMemoryVertexDeclaration*>(declaration) == nullptr) return D3DERR_INVALIDCALL;
        Swap(m_declaration, declaration);
        // A declaration and a fixed-function code exclude each other, and the one set last wins.
        // Setting a null declaration, or a code of 0 in SetFVF, leaves the other in place.
        if (declaration != nullptr) m_state.fvf = 0;
        return D3D_OK;
    }
    HRESULT SetFVF(uint32_t fvf) override {
        m_state.fvf = fvf;
        if (fvf != 0) Swap(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
        return D3D_OK;
    }
    HRESULT GetFVF(uint32_t* fvf) override {
        if (fvf == nullptr) return D3DERR_INVALIDCALL;
        *fvf = m_state.fvf;
        return D3D_OK;
    }
    HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t stride) override {
        // The caps promise a single stream, so another index is refused.
        if (stream != 0) return D3DERR_INVALIDCALL;
        if (buffer != nullptr && dynamic_cast<CMemoryVertexBuffer*>(buffer) == nullptr) return D3DERR_INVALIDCALL;
        Swap(m_stream, buffer);
        m_streamOffset = offset;
        m_streamStride = stride;
        return D3D_OK;
    }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) override {
        auto* buffer = static_cast<CMemoryVertexBuffer*>(m_stream);
        if (buffer == nullptr || m_streamStride == 0 || buffer->IsLocked()) return D3DERR_INVALIDCALL;
        uint32_t count = D3D9_VertexCount(type, primitiveCount);
        D3DVERTEXBUFFER_DESC desc;
        buffer->GetDesc(&desc);
        // Worked out in 64 bits, so that a large start vertex cannot wrap round and pass the test.
        // Two triangles from vertex 4 at a stride of 24 need (4 + 6) * 24 = 240 bytes behind the
        // stream offset.
        uint64_t end = m_streamOffset + (static_cast<uint64_t>(startVertex) + count) * m_streamStride;
        if (count == 0 || end > desc.Size) return D3DERR_INVALIDCALL;
        return Draw(type, buffer->Data() + m_streamOffset, m_streamStride, startVertex, count, nullptr);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* data, uint32_t stride) override {
        uint32_t count = D3D9_VertexCount(type, primitiveCount);
        if (data == nullptr || stride == 0 || count == 0) return D3DERR_INVALIDCALL;
        Swap(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr)); // as Direct3D: the stream is unset
        return Draw(type, static_cast<const uint8_t*>(data), stride, 0, count, nullptr);
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t, uint32_t, uint32_t primitiveCount, const uint16_t* indices,
                                   const void* data, uint32_t stride) override {
        // This is the number of indices. The index range the caller passes is not needed, because
        // GL reads the vertices straight from the caller's memory.
        uint32_t count = D3D9_VertexCount(type, primitiveCount);
        if (data == nullptr || indices == nullptr || stride == 0 || count == 0) return D3DERR_INVALIDCALL;
        Swap(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
        return Draw(type, static_cast<const uint8_t*>(data), stride, 0, count, indices);
    }

    HRESULT CreateShaderProgram(const char* vertexText, const char* fragmentText, IDirect3DShaderProgram9** program, std::string* vertexMessages, std::string* fragmentMessages) override;
    HRESULT SetShaderProgram(IDirect3DShaderProgram9* program) override {
        if (program != nullptr && dynamic_cast<CGLProgram*>(program) == nullptr) return D3DERR_INVALIDCALL;
        Swap(m_program, program);
        m_dirtyStages = true;
        return D3D_OK;
    }
    // Vertex and pixel constants share one set of registers, matching the single constant table of
    // a program: register 10 is the same one whichever call writes it.
    HRESULT SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t n) override { return SetConstants(D3DXRS_FLOAT4, start, data, n); }
    HRESULT SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t n) override { return SetConstants(D3DXRS_INT4, start, data, n); }
    HRESULT SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t n) override { return SetConstants(D3DXRS_BOOL, start, data, n); }
    HRESULT SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t n) override { return SetConstants(D3DXRS_FLOAT4, start, data, n); }
    HRESULT SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t n) override { return SetConstants(D3DXRS_INT4, start, data, n); }
    HRESULT SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t n) override { return SetConstants(D3DXRS_BOOL, start, data, n); }

private:
    template <typename T>
    static void Swap(T*& slot, T* value) {
        // The new object is referenced before the old one is released, so setting the object a
        // slot already holds cannot destroy it in between. Null empties the slot.
        if (value != nullptr) value->AddRef();
        if (slot != nullptr) slot->Release();
        slot = value;
    }
    void Use() { m_shared->Use(); }

    // Framebuffer 0 is the window's own. Copies bind this again when they are done, so drawing
    // goes on where it was.
    GLuint DrawFramebuffer() const { return m_boundWindow ? 0 : m_framebuffer; }
    // Measured on the back buffer, which BeginScene lets into the window only when their sizes
    // agree.
    GLint WindowHeight() const { return static_cast<GLint>(static_cast<CGLSurface*>(m_backBuffer)->Desc().Height); }
    // The window draws the back buffer alone, with no depth buffer or one it
    // can hold (D24S8, single-sampled, covering the window).
    bool WindowTakes(CGLSurface* back) const {
        // As a second or later target the back buffer has to be in its texture, since the window's
        // framebuffer cannot be attached to another one. If it is not a target at all, its picture
        // can stay in the window while something else is drawn.
        bool elsewhere = false;
        for (uint32_t i = 1; i < D3D9_MAX_TARGETS; ++i) elsewhere = elsewhere || m_targets[i] == back;
        if (m_targets[0] != back) return !elsewhere;
        for (uint32_t i = 1; i < D3D9_MAX_TARGETS; ++i)
            if (m_targets[i] != nullptr) return false;
        auto* depth = static_cast<CGLSurface*>(m_depth);
        return depth == nullptr || (depth->HasStencil() && !depth->Multisampled() && depth->Desc().Width >= back->Desc().Width &&
                                    depth->Desc().Height >= back->Desc().Height);
    }
    // Copies between the back buffer's texture and the window, rows turned over.
    void CopyBackBuffer(bool toWindow) {
        auto* back = static_cast<CGLSurface*>(m_backBuffer);
        const GLint w = static_cast<GLint>(back->Desc().Width), h = WindowHeight();
        m_shared->EnsureCopyFramebuffers();
        // The texture's side and the window's side trade the read and draw bindings with the
        // direction, so the code that attaches the texture serves both ways.
        const GLenum texture = toWindow ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER;
        const GLenum window = toWindow ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER;
        glBindFramebuffer(texture, toWindow ? m_shared->copyRead : m_shared->copyDraw);
        back->Attach(texture, GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(window, 0);
        if (toWindow) {
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glDrawBuffer(GL_BACK);
            glDisable(GL_SCISSOR_TEST);
            // Destination rows run from h down to 0, which turns the picture over. The way back
            // does the same with the source rows.
            glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            glReadBuffer(GL_BACK);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(0, h, w, 0, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
        // The scissor test is off now, and the framebuffer just bound may not suit the place where
        // the picture ends up, so both are settled again at the next draw.
        m_dirtyRender = m_dirtyTargets = true;
    }
    // Moves a depth-stencil surface's contents into the window's depth and
    // stencil buffer or back.
    void CopyWindowDepth(CGLSurface* depth, bool toWindow) {
        const GLint w = static_cast<GLint>(static_cast<CGLSurface*>(m_backBuffer)->Desc().Width), h = WindowHeight();
        m_shared->EnsureCopyFramebuffers();
        const GLenum surface = toWindow ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER;
        glBindFramebuffer(surface, toWindow ? m_shared->copyRead : m_shared->copyDraw);
        depth->Attach(surface, depth->DepthAttachment());
        glBindFramebuffer(toWindow ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        const GLbitfield mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        // Copies the window's area; a depth surface may be larger, and its remainder is left
        // alone. GL copies depth only between equal formats, which holds because WindowTakes and
        // windowFits both ask for 24 bits of depth with 8 of stencil. A pending clear is not made
        // here: it stays noted on the surface.
        if (toWindow) glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, mask, GL_NEAREST);
        else glBlitFramebuffer(0, h, w, 0, 0, 0, w, h, mask, GL_NEAREST);
        glFramebufferRenderbuffer(surface, depth->DepthAttachment(), GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
        m_dirtyRender = m_dirtyTargets = true;
    }
    // Makes the depth surface's pending clear wherever its contents are: in
    // the window's buffer or its own.
    void MakePendingClear(CGLSurface* depth) {
        if (depth == nullptr || depth->pendingClear == 0) return;
        // m_windowDepth says where the contents are, so it must be up to date: Draw runs
        // ApplyTargets before it calls this.
        if (depth == m_windowDepth) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        } else {
            m_shared->EnsureCopyFramebuffers();
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_shared->copyDraw);
            // No colour left from a copy: the clear reaches only as far as every attachment does.
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            depth->Attach(GL_DRAW_FRAMEBUFFER, depth->DepthAttachment());
        }
        // GL's clears obey the scissor and the write masks, and this one has to reach the whole
        // surface.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearDepth(depth->pendingDepth);
        glClearStencil(depth->pendingStencil);
        glClear(depth->pendingClear);
        depth->pendingClear = 0;
        if (depth != m_windowDepth) glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, depth->DepthAttachment(), GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
        m_dirtyRender = true; // the masks and the scissor test
    }
    // The depth surface whose contents the window holds takes them back.
    void SaveWindowDepth() {
        if (m_windowDepth == nullptr) return;
        CGLSurface* depth = m_windowDepth;
        // Once copied back, the contents no longer belong to the window. The reference taken in
        // ApplyTargets is dropped last, as it may be all that keeps the surface alive.
        m_windowDepth = nullptr;
        CopyWindowDepth(depth, false);
        depth->Release();
    }
    void EnterWindow() {
        // The picture is copied first and the mark set after it, since InWindow tells readers
        // where to look. The window itself is bound for drawing by the next ApplyTargets.
        CopyBackBuffer(true);
        static_cast<CGLSurface*>(m_backBuffer)->SetInWindow(true);
        m_dirtyTargets = true;
    }
    void LeaveWindow() {
        // Depth leaves before the picture does, through the window the surface's contents still
        // sit in. The viewport is marked at the end because row order and clip origin differ
        // between the window and a texture.
        SaveWindowDepth();
        m_boundWindow = false; // the copy back binds the drawing framebuffer
        m_shared->drawFramebuffer = m_framebuffer;
        CopyBackBuffer(false);
        static_cast<CGLSurface*>(m_backBuffer)->SetInWindow(false);
        m_dirtyTargets = m_dirtyViewport = true;
    }

    void ReleaseBindings() {
        // Drops the references that the Set calls took. The back buffer and automatic depth buffer
        // survive this, as the device holds a reference of its own on each.
        for (auto& t : m_targets) Swap(t, static_cast<IDirect3DSurface9*>(nullptr));
        Swap(m_depth, static_cast<IDirect3DSurface9*>(nullptr));
        for (auto& t : m_textures) Swap(t, static_cast<IDirect3DBaseTexture9*>(nullptr));
        Swap(m_program, static_cast<IDirect3DShaderProgram9*>(nullptr));
        Swap(m_declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
        Swap(m_stream, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    }
    void MakeBackBuffer() {
        // The order counts: saving the window's depth needs the old back buffer for its size, and
        // the bindings must go before the device's own references, or the old surfaces would not
        // be freed. Then come the new surfaces, the default state, and the dirty flags that make
        // the next draw send everything.
        SaveWindowDepth();
        ReleaseBindings();
        m_windowRefused = m_boundWindow = false;
        m_shared->drawFramebuffer = m_framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        if (m_backBuffer != nullptr) m_backBuffer->Release();
        if (m_autoDepth != nullptr) m_autoDepth->Release();
        m_backBuffer = m_autoDepth = nullptr;
        uint32_t w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
        m_backBuffer = new CGLSurface(m_shared, CGLSurface::COLOUR_TEXTURE,
                                      D3DSURFACE_DESC{D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, m_params.MultiSampleType, 0, w, h});
        if (m_params.EnableAutoDepthStencil) {
            m_autoDepth = new CGLSurface(m_shared, CGLSurface::DEPTH,
                                         D3DSURFACE_DESC{m_params.AutoDepthStencilFormat, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                                         m_params.MultiSampleType, 0, w, h});
        }
        // The slots take references besides the device's own. Without an automatic depth buffer
        // m_autoDepth is null and no depth surface is bound.
        Swap(m_targets[0], m_backBuffer);
        Swap(m_depth, m_autoDepth);
        m_state.SetDefaults(m_params.EnableAutoDepthStencil != 0, w, h);
        // Anything but the immediate interval waits for one vertical blank per swap.
        m_shared->context->SetSwapInterval(m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
        m_dirtyRender = m_dirtyStages = m_dirtyTransforms = m_dirtyViewport = m_dirtyLights = m_dirtyTargets = true;
        m_dirtySamplers = 0xFFFFu;
        // The fixed-function defaults that differ between the two: no global
        // ambient light, a black material.
        const GLfloat zero[4] = {0, 0, 0, 0};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    }

    void ApplyTargets() {
        if (!m_dirtyTargets) return;
        // Cleared before the work, so that a copy below which marks the targets again leads to one
        // more pass at the next draw and is not lost.
        m_dirtyTargets = false;
        auto* back = static_cast<CGLSurface*>(m_backBuffer);
        auto* depth = static_cast<CGLSurface*>(m_depth);
        if (back->InWindow() && !WindowTakes(back)) {
            // Drawn with more targets or a depth buffer the window has not: the back buffer goes back to its texture.
            LeaveWindow();
            // Kept until the next reset. Otherwise BeginScene would move the picture into the
            // window each time, only for a draw of this kind to move it out again.
            m_windowRefused = true;
        }
        const bool window = back->InWindow() && m_targets[0] == back;
        if (window != m_boundWindow) {
            m_boundWindow = window;
            // Rows count from the bottom in the window and from the top elsewhere, so the viewport
            // and scissor must be sent again after a switch.
            m_dirtyViewport = m_dirtyRender = true;
        }
        m_shared->drawFramebuffer = DrawFramebuffer();
        if (window) {
            // The window has a single depth buffer, so one surface's contents are saved before
            // another's are loaded. Going on with the same surface copies nothing.
            if (depth != m_windowDepth) {
                SaveWindowDepth();
                if (depth != nullptr) {
                    CopyWindowDepth(depth, true);
                    // Keeps the surface alive while its contents are in the window, even if the
                    // caller unbinds and releases it.
                    depth->AddRef();
                    m_windowDepth = depth;
                }
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDrawBuffer(GL_BACK);
            return;
        }
        // Drawing elsewhere with the depth surface the window holds needs its contents back in its
        // own renderbuffer. If another depth surface is used, they can stay where they are.
        if (depth != nullptr && depth == m_windowDepth) SaveWindowDepth();
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        GLenum buffers[D3D9_MAX_TARGETS];
        GLsizei count = 0;
        // Output i of a shader goes to target i, and GL_NONE throws an output away: with targets 0
        // and 2 set, buffers holds attachment 0, none and attachment 2, and count is 3. Empty
        // slots are detached as well, or a target unset earlier would remain in the framebuffer.
        for (uint32_t i = 0; i < D3D9_MAX_TARGETS; ++i) {
            auto* s = static_cast<CGLSurface*>(m_targets[i]);
            if (s != nullptr) {
                s->Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i);
                buffers[i] = GL_COLOR_ATTACHMENT0 + i;
                count = static_cast<GLsizei>(i + 1);
            } else {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
                buffers[i] = GL_NONE;
            }
        }
        glDrawBuffers(count, buffers);
        // Clears both points before attaching. A surface without stencil fills the depth point
        // alone, and the last surface's stencil would otherwise stay beside it.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (depth != nullptr) depth->Attach(GL_FRAMEBUFFER, depth->DepthAttachment());
    }

    void ApplyViewport() {
        // Depends on m_boundWindow, so ApplyTargets has to run first.
        if (!m_dirtyViewport) return;
        m_dirtyViewport = false;
        const D3DVIEWPORT9& vp = m_state.viewport;
        // In the window, rows count from the bottom: the clip origin and the viewport turn over with them.
        glClipControl(m_boundWindow ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // A viewport 100 high at the top of a window 600 high begins at row 500 from the bottom.
        const GLint y = m_boundWindow ? WindowHeight() - static_cast<GLint>(vp.Y + vp.Height) : static_cast<GLint>(vp.Y);
        glViewport(static_cast<GLint>(vp.X), y, static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
    }

    // Projection with half a pixel added after it, so pixel centres fall on
    // whole coordinates as they do in Direct3D.
    D3DMATRIX HalfPixel(const D3DMATRIX& p) const {
        D3DMATRIX m = p;
        float x, y;
        HalfPixelOffset(&x, &y);
        // With row vectors, clip x is the sum of v[i] * m[i][0] and clip w that of v[i] * m[i][3].
        // Adding x times the w column to the x column thus adds x * w to clip x, and the divide by
        // w turns that into the same shift at every depth.
        for (int i = 0; i < 4; ++i) {
            m.m[i][0] += p.m[i][3] * x;
            m.m[i][1] += p.m[i][3] * y;
        }
        return m;
    }
    // In clip units: right and down a little less than half a pixel. An
    // edge lying on a row or column of pixel centres then takes the pixels
    // Direct3D's top-left rule gives it, where GL on a top-down target would
    // leave a top edge out; and a point or line end lying between two pixel
    // centres (the engine's own half pixel) lands on the pixel Direct3D
    // lights, not the one after it.
    void HalfPixelOffset(float* x, float* y) const {
        // This is 63/64 of half a pixel. A pixel is 2 / w wide in clip units, so half of one is 1
        // / w: at a width of 640, x is 0.984375 / 640, about 0.00154. y is negative because clip y
        // points up. A viewport without width or height gets no shift, which avoids a division by
        // zero.
        constexpr float kHalf = 1.0f - 1.0f / 64.0f;
        float w = static_cast<float>(m_state.viewport.Width), h = static_cast<float>(m_state.viewport.Height);
        *x = w > 0 ? kHalf / w : 0.0f;
        *y = h > 0 ? -kHalf / h : 0.0f;
    }

    // Negates the z that the model-view matrix puts out and the z that the projection takes in. In
    // their product the two signs meet in one term, modelView[i][2] * projection[2][j], and
    // cancel. Either pointer may be null; ApplyLights turns just the view.
    static void FlipEyeZ(D3DMATRIX* modelView, D3DMATRIX* projection) {
        for (int i = 0; i < 4; ++i) {
            if (modelView != nullptr) modelView->m[i][2] = -modelView->m[i][2];
            if (projection != nullptr) projection->m[2][i] = -projection->m[2][i];
        }
    }

    void ApplyTransforms(bool pretransformed) {
        // A change between pretransformed and ordinary vertices needs other matrices although no
        // transform was set, so the kind of the last draw is compared too.
        if (!m_dirtyTransforms && pretransformed == m_lastPretransformed) return;
        m_dirtyTransforms = false;
        m_lastPretransformed = pretransformed;
        D3DMATRIX modelView, projection;
        if (pretransformed) {
            const D3DVIEWPORT9& vp = m_state.viewport;
            float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
            modelView = D3D9_Identity();
            // Maps pixels to clip space: with a 640 by 480 viewport at the origin, x = 320 gives 2
            // / 640 * 320 - 1 = 0, and y = 0 gives 1, the top edge. The viewport's own offset is
            // taken off here because glViewport adds it again. Depth passes through unchanged.
            projection = D3DMATRIX{{{2.0f / w, 0, 0, 0}, {0, -2.0f / h, 0, 0}, {0, 0, 1, 0},
                                    {-1.0f - 2.0f * static_cast<float>(vp.X) / w, 1.0f + 2.0f * static_cast<float>(vp.Y) / h, 0, 1}}};
        } else {
            const D3DMATRIX& a = m_state.world;
            const D3DMATRIX& b = m_state.view;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    // World times view, in Direct3D's order for row vectors. GL can load the
                    // result as it is: a row-major matrix for row vectors has the same sixteen
                    // floats in memory as a column-major one for column vectors.
                    modelView.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
                }
            }
            projection = m_state.projection;
        }
        projection = HalfPixel(projection);
        // Eye space turned to look down -z, as GL's fog and lighting expect;
        // the projection turns it back, so clip space is unchanged.
        FlipEyeZ(&modelView, &projection);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&modelView.m[0][0]);
    }

    void ApplyRenderStates() {
        // Sends the group as a whole when any part of it has changed. Clears and copies that
        // disturb the scissor test or the masks set m_dirtyRender and count on this to put them
        // right.
        if (!m_dirtyRender) return;
        m_dirtyRender = false;
        const uint32_t* rs = m_state.renderStates;
        auto enable = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
        enable(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != 0 && m_depth != nullptr);
        glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
        glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
        enable(GL_ALPHA_TEST, rs[D3DRS_ALPHATESTENABLE] != 0);
        // A byte in Direct3D, a fraction in GL: 128 becomes 128 / 255, about 0.502.
        glAlphaFunc(CompareOf(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);

        enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
        uint32_t src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        // One source value fixes both factors, whatever the destination state says.
        if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        // When alpha is not blended separately, the colour factors serve alpha as well and the
        // separate alpha states go unused.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
            glBlendFuncSeparate(BlendOf(src), BlendOf(dst), BlendOf(rs[D3DRS_SRCBLENDALPHA]), BlendOf(rs[D3DRS_DESTBLENDALPHA]));
            glBlendEquationSeparate(BlendOpOf(rs[D3DRS_BLENDOP]), BlendOpOf(rs[D3DRS_BLENDOPALPHA]));
        } else {
            glBlendFunc(BlendOf(src), BlendOf(dst));
            glBlendEquation(BlendOpOf(rs[D3DRS_BLENDOP]));
        }
        GLfloat factor[4];
        ColourValue(rs[D3DRS_BLENDFACTOR], factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);

        // Front faces are clockwise on screen, as Direct3D has them.
        uint32_t cull = rs[D3DRS_CULLMODE];
        // D3DCULL_CCW, the default, removes counter-clockwise triangles, which are back faces now
        // that clockwise is the front; D3DCULL_CW removes the front faces. Any other value turns
        // culling off.
        enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        uint32_t fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

        bool stencil = rs[D3DRS_STENCILENABLE] != 0 && m_depth != nullptr && static_cast<CGLSurface*>(m_depth)->HasStencil();
        enable(GL_STENCIL_TEST, stencil);
        glStencilFunc(CompareOf(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF), rs[D3DRS_STENCILMASK]);
        glStencilOp(StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]), StencilOpOf(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);

        uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
        // Bits 0 to 3 stand for red, green, blue and alpha, so a value of 7 writes the colour and
        // keeps the target's alpha.
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

        enable(GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
        const RECT_D3D& sc = m_state.scissor;
        // GL rejects a negative width or height, so an inverted rectangle becomes an empty one,
        // which lets nothing through.
        glScissor(sc.left, m_boundWindow ? WindowHeight() - sc.bottom : sc.top, std::max(0, sc.right - sc.left),
                  std::max(0, sc.bottom - sc.top));
        // The state holds the float's bits. Sizes below 1 are raised to 1, so a point still covers
        // a pixel.
        glPointSize(std::max(1.0f, D3D9_BitsFloat(rs[D3DRS_POINTSIZE])));
        enable(GL_MULTISAMPLE, rs[D3DRS_MULTISAMPLEANTIALIAS] != 0);
        enable(GL_NORMALIZE, rs[D3DRS_NORMALIZENORMALS] != 0);
        glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] != 0 ? 1 : 0);
        // With specular on, GL adds the highlight after texturing, as Direct3D does, so the
        // texture does not darken it.
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, rs[D3DRS_SPECULARENABLE] != 0 ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
        GLfloat ambient[4];
        ColourValue(rs[D3DRS_AMBIENT], ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        ApplyFog();
    }

    void ApplyFog() {
        const uint32_t* rs = m_state.renderStates;
        uint32_t table = rs[D3DRS_FOGTABLEMODE], vertex = rs[D3DRS_FOGVERTEXMODE];
        // Table fog goes before vertex fog when both are set, and either one becomes GL's fog.
        uint32_t mode = table != D3DFOG_NONE ? table : vertex;
        if (rs[D3DRS_FOGENABLE] == 0 || mode == D3DFOG_NONE || mode > D3DFOG_LINEAR) {
            glDisable(GL_FOG);
            return;
        }
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, mode == D3DFOG_EXP ? GL_EXP : mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        GLfloat colour[4];
        ColourValue(rs[D3DRS_FOGCOLOR] | 0xFF000000u, colour);
        glFogfv(GL_FOG_COLOR, colour);
        glFogf(GL_FOG_DENSITY, D3D9_BitsFloat(rs[D3DRS_FOGDENSITY]));
        float start = D3D9_BitsFloat(rs[D3DRS_FOGSTART]), end = D3D9_BitsFloat(rs[D3DRS_FOGEND]);
        const D3DMATRIX& p = m_state.projection;
        // Under such a projection depth is z * m[2][2] + m[3][2], so solving for z gives the eye
        // distance GL measures fog by. With m[2][2] at 0.001 and m[3][2] at 0, a start of 0.5
        // becomes 500. An m[2][2] of 0 cannot be solved and leaves the values as they are.
        if (table != D3DFOG_NONE && p.m[2][3] == 0.0f && p.m[3][3] == 1.0f && p.m[2][2] != 0.0f) {
            // Table fog under an orthographic projection runs on depth: back to eye distance.
            start = (start - p.m[3][2]) / p.m[2][2];
            end = (end - p.m[3][2]) / p.m[2][2];
        }
        glFogf(GL_FOG_START, start);
        glFogf(GL_FOG_END, end);
    }

    void ApplyLights(bool lit) {
        if (!m_dirtyLights && lit == m_lastLit) return;
        m_dirtyLights = false;
        m_lastLit = lit;
        // The flag has been cleared although no light was sent. Nothing is lost by that, because
        // the next lit draw differs from m_lastLit and so gets past the test above.
        if (!lit) {
            glDisable(GL_LIGHTING);
            return;
        }
        glEnable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        // GL transforms a light's position by the model-view matrix of the moment, so the view
        // alone is loaded for the lights. The pop brings back the matrix ApplyTransforms loaded
        // for the vertices.
        glPushMatrix();
        D3DMATRIX view = m_state.view; // lights are given in world space
        // The vertices were turned in z by ApplyTransforms, so the lights need the same turn or
        // they would shine from the wrong side.
        FlipEyeZ(&view, nullptr);
        glLoadMatrixf(&view.m[0][0]);
        for (uint32_t i = 0; i < D3D9_MAX_LIGHTS; ++i) {
            GLenum id = GL_LIGHT0 + i;
            if (!m_state.lightEnabled[i]) {
                glDisable(id);
                continue;
            }
            const D3DLIGHT9& l = m_state.lights[i];
            glEnable(id);
            glLightfv(id, GL_DIFFUSE, &l.Diffuse.r);
            glLightfv(id, GL_SPECULAR, &l.Specular.r);
            glLightfv(id, GL_AMBIENT, &l.Ambient.r);
            if (l.Type == D3DLIGHT_DIRECTIONAL) {
                // Direct3D names the way the light travels, GL the way towards the light, hence
                // the signs. A last component of 0 marks a direction and not a place.
                const GLfloat direction[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
                glLightfv(id, GL_POSITION, direction);
                glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            } else {
                const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
                glLightfv(id, GL_POSITION, position);
                glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
                glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
                glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
                if (l.Type == D3DLIGHT_SPOT) {
                    glLightfv(id, GL_SPOT_DIRECTION, &l.Direction.x);
                    // Phi is the full angle of the cone in radians, GL's cutoff is half of it in
                    // degrees: 1.5708 becomes 45. GL takes 0 to 90 for a cone and 180 for none,
                    // which is why the other lights set 180.
                    glLightf(id, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 57.29578f));
                    glLightf(id, GL_SPOT_EXPONENT, std::min(128.0f, std::max(0.0f, l.Falloff)));
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
                }
            }
        }
        glPopMatrix();
        const D3DMATERIAL9& m = m_state.material;
        const GLfloat none[4] = {0, 0, 0, 0};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.Diffuse.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.Ambient.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.Emissive.r);
        // Without SPECULARENABLE Direct3D shows no highlight, and a black specular colour has that
        // effect. The diffuse, ambient and emissive colours are sent either way.
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_state.renderStates[D3DRS_SPECULARENABLE] != 0 ? &m.Specular.r : none);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, m.Power)));
    }

    void ApplySampler(uint32_t unit) {
        const uint32_t* s = m_state.samplerStates[unit];
        GLuint sampler = m_samplers[unit];
        auto address = [](uint32_t v) -> GLint {
            switch (v) {
            case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
            case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
            case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
            case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
            default: return GL_REPEAT;
            }
        };
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, address(s[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, address(s[D3DSAMP_ADDRESSV]));
        // The values above LINEAR, anisotropic among them, count as linear too.
        bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR, minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        GLint min;
        // GL packs the minifying filter and the filter between mip levels into one value, so the
        // pair is looked up: linear with a mip filter of POINT is GL_LINEAR_MIPMAP_NEAREST. With
        // NONE the smaller levels are not used.
        switch (s[D3DSAMP_MIPFILTER]) {
        case D3DTEXF_NONE: min = minLinear ? GL_LINEAR : GL_NEAREST; break;
        case D3DTEXF_POINT: min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
        default: min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
        }
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
        GLfloat border[4];
        ColourValue(s[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    }

    GLuint TextureOf(uint32_t unit) const {
        auto* t = static_cast<CGLTexture*>(m_textures[unit]);
        // White also covers a texture in system memory, which has no GL name to bind.
        return t != nullptr && t->Texture() != 0 ? t->Texture() : m_white;
    }

    // The texture stages through the combiner of each texture unit.
    void ApplyStages(bool program) {
        // Samplers have dirty bits of their own and are dealt with before the early return below,
        // which knows nothing of them.
        for (uint32_t unit = 0; unit < D3D9_MAX_SAMPLERS; ++unit) {
            if (m_dirtySamplers & (1u << unit)) ApplySampler(unit);
        }
        m_dirtySamplers = 0;
        // unitsMoved catches a texture that was bound on a unit for uploading since the last draw.
        // Changing between a program and fixed function needs a pass too, as each sets up the
        // units in its own way.
        if (!m_dirtyStages && !m_shared->unitsMoved && program == m_lastProgramStages) return;
        m_dirtyStages = m_shared->unitsMoved = false;
        m_lastProgramStages = program;
        if (program) {
            // A program picks its textures by unit number, so all sixteen units get theirs.
            // Enabling GL_TEXTURE_2D matters to fixed function alone, and it is switched off on
            // the stages that may have used it.
            for (uint32_t unit = 0; unit < D3D9_MAX_SAMPLERS; ++unit) {
                glActiveTexture(GL_TEXTURE0 + unit);
                if (unit < D3D9_MAX_STAGES) glDisable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, TextureOf(unit));
            }
            glActiveTexture(GL_TEXTURE0);
            return;
        }
        bool disabled = false;
        for (uint32_t stage = 0; stage < D3D9_MAX_STAGES; ++stage) {
            const uint32_t* ts = m_state.stageStates[stage];
            glActiveTexture(GL_TEXTURE0 + stage);
            // The first stage whose colour operation is disabled ends the chain, as in Direct3D:
            // the stages after it stay off whatever they say.
            disabled = disabled || ts[D3DTSS_COLOROP] == D3DTOP_DISABLE;
            if (disabled) {
                glDisable(GL_TEXTURE_2D);
                continue;
            }
            // Stays on even without a texture, with white bound. GL skips the combiner of a unit
            // whose texturing is off, and the stage's operation would be lost with it.
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, TextureOf(stage));
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            GLfloat factor[4];
            ColourValue(m_state.renderStates[D3DRS_TEXTUREFACTOR], factor);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            Combine(stage, false, ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], ts[D3DTSS_COLORARG0]);
            uint32_t alphaOp = ts[D3DTSS_ALPHAOP];
            // With alpha disabled a stage passes on the alpha it received, which in GL has to be
            // written as selecting the current value.
            if (alphaOp == D3DTOP_DISABLE) alphaOp = D3DTOP_SELECTARG1, Combine(stage, true, alphaOp, D3DTA_CURRENT, 0, 0);
            else Combine(stage, true, alphaOp, ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], ts[D3DTSS_ALPHAARG0]);
        }
        glActiveTexture(GL_TEXTURE0);
    }

    static void Source(uint32_t stage, bool alpha, int n, uint32_t arg) {
        GLenum source;
        // The low bits of an argument choose its source; two flag bits change how it is read.
        // Stage 0 has no stage before it, so its current value is the vertex colour.
        switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE: source = GL_TEXTURE; break;
        case D3DTA_TFACTOR:
        case D3DTA_CONSTANT: source = GL_CONSTANT; break;
        case D3DTA_CURRENT:
        case D3DTA_TEMP: source = stage == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; break;
        default: source = GL_PRIMARY_COLOR; break; // diffuse, specular
        }
        bool complement = (arg & D3DTA_COMPLEMENT) != 0;
        GLenum operand;
        // The alpha half of a combiner takes alpha operands only, and ALPHAREPLICATE asks for
        // alpha in the colour half as well. Complement uses the one-minus form, so 0.25 is read as
        // 0.75.
        if (alpha || (arg & D3DTA_ALPHAREPLICATE) != 0) {
            operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
        } else {
            operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
        }
        static const GLenum colourSources[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
        static const GLenum alphaSources[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
        static const GLenum colourOperands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
        static const GLenum alphaOperands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
        glTexEnvi(GL_TEXTURE_ENV, alpha ? alphaSources[n] : colourSources[n], static_cast<GLint>(source));
        glTexEnvi(GL_TEXTURE_ENV, alpha ? alphaOperands[n] : colourOperands[n], static_cast<GLint>(operand));
    }

    static void Combine(uint32_t stage, bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2, uint32_t arg0) {
        // Starts from plain modulation, which is also what an unlisted operation gets. For
        // GL_INTERPOLATE the third argument is the weight: a * c + b * (1 - c). This is Direct3D's
        // formula for its blend operations, so a weight of 0.25 takes a quarter of arg1 and three
        // quarters of arg2.
        GLenum mode = GL_MODULATE;
        GLfloat scale = 1.0f;
        uint32_t a = arg1, b = arg2, c = 0;
        bool third = false;
        switch (op) {
        case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
        case D3DTOP_SELECTARG2: mode = GL_REPLACE, a = arg2; break;
        case D3DTOP_MODULATE2X: scale = 2.0f; break;
        case D3DTOP_MODULATE4X: scale = 4.0f; break;
        case D3DTOP_ADD: mode = GL_ADD; break;
        case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
        case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED, scale = 2.0f; break;
        case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
        case D3DTOP_BLENDDIFFUSEALPHA: mode = GL_INTERPOLATE, c = D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, third = true; break;
        case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE, c = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, third = true; break;
        case D3DTOP_BLENDFACTORALPHA: mode = GL_INTERPOLATE, c = D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, third = true; break;
        case D3DTOP_BLENDCURRENTALPHA: mode = GL_INTERPOLATE, c = D3DTA_CURRENT | D3DTA_ALPHAREPLICATE, third = true; break;
        case D3DTOP_LERP: mode = GL_INTERPOLATE, c = arg0, third = true; break;
        default: break; // modulate
        }
        glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, static_cast<GLint>(mode));
        // The 2X and 4X operations are the plain ones with their result scaled. The scale is sent
        // every time, or a stage that had 4 would keep it for its next operation.
        glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
        Source(stage, alpha, 0, a);
        // GL_REPLACE reads its first argument alone, which is why SELECTARG2 moves arg2 into that
        // place.
        if (mode != GL_REPLACE) Source(stage, alpha, 1, b);
        if (third) Source(stage, alpha, 2, c);
    }

    void ApplyConstants(CGLProgram* program) {
        // Copies register values into the program's uniforms. The program must be in use, since
        // glUniform works on the current one. This happens at each draw, so the Set calls need
        // only write registers and several programs can share them.
        for (size_t i = 0; i < program->constants.size(); ++i) {
            const D3DXCONSTANT_DESC& c = program->constants[i];
            GLint location = program->locations[i];
            // Samplers were given their unit once, when the program was made, and a uniform
            // without a location has nowhere to go.
            if (location < 0 || c.RegisterSet == D3DXRS_SAMPLER) continue;
            GLsizei n = static_cast<GLsizei>(c.Elements);
            uint32_t r = c.RegisterIndex;
            // A uniform whose registers run past the end of the register file is left unset, as
            // reading on would go beyond the array.
            if (r + c.RegisterCount > D3D9_REGISTER_COUNT) continue;
            if (c.RegisterSet == D3DXRS_FLOAT4) {
                std::vector<float> data;
                uint32_t perElement = c.Class == D3DXPC_MATRIX_COLUMNS ? c.Rows : 1;
                // A register holds four floats but GL wants the values packed, so just the columns
                // in use are copied: two vec3 elements in registers 5 and 6 become six floats. A
                // matrix takes one register per row, so element e of a mat4 array begins at r + 4
                // * e.
                for (uint32_t e = 0; e < c.Elements; ++e) {
                    for (uint32_t row = 0; row < perElement; ++row) {
                        const float* reg = m_state.floatRegisters[r + e * perElement + row];
                        uint32_t take = c.Class == D3DXPC_MATRIX_COLUMNS ? c.Columns : c.Columns;
                        data.insert(data.end(), reg, reg + take);
                    }
                }
                if (c.Class == D3DXPC_MATRIX_COLUMNS) {
                    // Not transposed, so each register becomes one column of the GLSL matrix.
                    if (c.Rows == 4) glUniformMatrix4fv(location, n, GL_FALSE, data.data());
                    else if (c.Rows == 3) glUniformMatrix3fv(location, n, GL_FALSE, data.data());
                    else glUniformMatrix2fv(location, n, GL_FALSE, data.data());
                } else if (c.Columns == 1) glUniform1fv(location, n, data.data());
                else if (c.Columns == 2) glUniform2fv(location, n, data.data());
                else if (c.Columns == 3) glUniform3fv(location, n, data.data());
                else glUniform4fv(location, n, data.data());
            } else if (c.RegisterSet == D3DXRS_INT4) {
                std::vector<GLint> data;
                for (uint32_t e = 0; e < c.Elements; ++e) data.insert(data.end(), m_state.intRegisters[r + e], m_state.intRegisters[r + e] + c.Columns);
                if (c.Columns == 1) glUniform1iv(location, n, data.data());
                else if (c.Columns == 2) glUniform2iv(location, n, data.data());
                else if (c.Columns == 3) glUniform3iv(location, n, data.data());
                else glUniform4iv(location, n, data.data());
            } else {
                std::vector<GLint> data(m_state.boolRegisters + r, m_state.boolRegisters + r + c.RegisterCount);
                if (c.Columns <= 1) glUniform1iv(location, n, data.data());
            }
        }
        // Worked out from the viewport at each draw, so a shader's vertices get the same shift
        // that HalfPixel gives the fixed-function ones.
        if (program->halfPixel >= 0) {
            float x, y;
            HalfPixelOffset(&x, &y);
            glUniform2f(program->halfPixel, x, y);
        }
    }

    HRESULT Draw(uint32_t type, const uint8_t* base, uint32_t stride, uint32_t first, uint32_t count, const uint16_t* indices) {
        // Brings GL in line with the stored state and draws from client memory. base points at
        // vertex 0, first is the first vertex to draw, and count is a number of vertices or, with
        // indices, of indices. The layout of the last fixed-function code is kept, so a run of
        // draws in one format builds it once.
        if (m_declaration == nullptr && (m_fvfLayout.stride == 0 || m_fvfLayoutCode != m_state.fvf)) {
            m_fvfLayout = D3D9_LayoutFromFVF(m_state.fvf);
            m_fvfLayoutCode = m_state.fvf;
        }
        const D3D9VertexLayout& layout =
            m_declaration != nullptr ? static_cast<CMemoryVertexDeclaration*>(m_declaration)->Layout() : m_fvfLayout;
        if (layout.elements.empty()) return D3DERR_INVALIDCALL;
        Use();
        auto* program = static_cast<CGLProgram*>(m_program);
        // These steps depend on one another. ApplyTargets settles whether the window is drawn in,
        // and the viewport, the scissor rows and the place of a pending depth clear follow from
        // that. The clear disturbs the masks and the scissor test, so the render states must come
        // after it.
        ApplyTargets();
        ApplyViewport();
        // With both tests off nothing reads or writes depth or stencil, as neither API writes
        // depth while the depth test is off, so the clear can go on waiting.
        if (m_state.renderStates[D3DRS_ZENABLE] != 0 || m_state.renderStates[D3DRS_STENCILENABLE] != 0)
            MakePendingClear(static_cast<CGLSurface*>(m_depth));
        ApplyRenderStates();
        ApplyTransforms(layout.pretransformed);
        ApplyStages(program != nullptr);

        bool hasColour = false, hasNormal = false;
        for (const auto& e : layout.elements) {
            hasColour = hasColour || (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex == 0);
            hasNormal = hasNormal || e.usage == D3DDECLUSAGE_NORMAL;
        }
        bool lit = program == nullptr && m_state.renderStates[D3DRS_LIGHTING] != 0 && !layout.pretransformed;
        ApplyLights(lit);
        if (lit) {
            // A vertex colour stands for the material only where the sources say so.
            const uint32_t* rs = m_state.renderStates;
            bool diffuse = rs[D3DRS_COLORVERTEX] && hasColour && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
            bool ambient = rs[D3DRS_COLORVERTEX] && hasColour && rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
            if (diffuse || ambient) {
                glColorMaterial(GL_FRONT_AND_BACK, diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE : diffuse ? GL_DIFFUSE : GL_AMBIENT);
                glEnable(GL_COLOR_MATERIAL);
            } else {
                glDisable(GL_COLOR_MATERIAL);
            }
            m_dirtyLights = true; // colour material changed the material
        } else {
            glDisable(GL_COLOR_MATERIAL);
        }

        const uint8_t* vertices = base;
        std::vector<GLuint> enabledAttribs;
        bool arrays[4] = {false, false, false, false}; // vertex, normal, colour, texcoord sets (fixed function)
        uint32_t texSets = 0;
        if (program != nullptr) {
            glUseProgram(program->Program());
            ApplyConstants(program);
            for (const auto& e : layout.elements) {
                GLuint location;
                // A usage becomes a fixed attribute location, the same numbers that
                // CreateShaderProgram binds to the shader's names. Elements without a location are
                // passed over.
                if (e.usage == D3DDECLUSAGE_POSITION || e.usage == D3DDECLUSAGE_POSITIONT) location = ATTRIB_POSITION;
                else if (e.usage == D3DDECLUSAGE_NORMAL) location = ATTRIB_NORMAL;
                else if (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex < 2) location = ATTRIB_COLOUR0 + e.usageIndex;
                else if (e.usage == D3DDECLUSAGE_TEXCOORD && e.usageIndex < 8) location = ATTRIB_TEXCOORD0 + e.usageIndex;
                else continue;
                const void* p = vertices + e.offset;
                // A D3DCOLOR lies in memory as B, G, R, A, and GL_BGRA puts the channels in order
                // for the shader. In the float case the number of components is e.type + 1, since
                // D3DDECLTYPE_FLOAT1 to FLOAT4 are 0 to 3.
                if (e.type == D3DDECLTYPE_D3DCOLOR) glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), p);
                else if (e.type == D3DDECLTYPE_UBYTE4N) glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), p);
                else if (e.type == D3DDECLTYPE_UBYTE4) glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, static_cast<GLsizei>(stride), p);
                else glVertexAttribPointer(location, e.type + 1, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), p);
                glEnableVertexAttribArray(location);
                enabledAttribs.push_back(location);
            }
            // Vertices without a colour count as white; otherwise the shader would see whatever
            // value the attribute last had.
            if (!hasColour) glVertexAttrib4f(ATTRIB_COLOUR0, 1.0f, 1.0f, 1.0f, 1.0f);
        } else {
            glUseProgram(0);
            for (const auto& e : layout.elements) {
                const void* p = vertices + e.offset;
                GLsizei s = static_cast<GLsizei>(stride);
                if (e.usage == D3DDECLUSAGE_POSITION || e.usage == D3DDECLUSAGE_POSITIONT) {
                    // The fourth float of a pretransformed position is the reciprocal of w. It is
                    // left out because GL would take it for w and divide by it.
                    glVertexPointer(e.usage == D3DDECLUSAGE_POSITIONT ? 3 : e.type + 1, GL_FLOAT, s, p);
                    arrays[0] = true;
                } else if (e.usage == D3DDECLUSAGE_NORMAL) {
                    glNormalPointer(GL_FLOAT, s, p);
                    arrays[1] = true;
                } else if (e.usage == D3DDECLUSAGE_COLOR && e.usageIndex == 0) {
                    if (e.type == D3DDECLTYPE_D3DCOLOR) glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s, p);
                    else if (e.type == D3DDECLTYPE_UBYTE4N) glColorPointer(4, GL_UNSIGNED_BYTE, s, p);
                    else glColorPointer(e.type + 1, GL_FLOAT, s, p);
                    arrays[2] = true;
                }
            }
            glEnableClientState(GL_VERTEX_ARRAY);
            // An array this layout lacks must be switched off, or GL would go on reading at an
            // earlier draw's pointer. The constant normal of zero then gives lit vertices no
            // diffuse light.
            arrays[1] ? glEnableClientState(GL_NORMAL_ARRAY) : glDisableClientState(GL_NORMAL_ARRAY);
            if (!arrays[1]) glNormal3f(0.0f, 0.0f, 0.0f);
            arrays[2] ? glEnableClientState(GL_COLOR_ARRAY) : glDisableClientState(GL_COLOR_ARRAY);
            if (!arrays[2]) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            // Each stage reads the coordinate set its index names.
            for (uint32_t stage = 0; stage < D3D9_MAX_STAGES; ++stage) {
                // The upper 16 bits of the index hold flags for generated coordinates, so they are
                // cut off to leave the set number. Two stages may name the same set.
                uint32_t set = m_state.stageStates[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
                const D3D9VertexElement* found = nullptr;
                for (const auto& e : layout.elements) {
                    if (e.usage == D3DDECLUSAGE_TEXCOORD && e.usageIndex == set) found = &e;
                }
                glClientActiveTexture(GL_TEXTURE0 + stage);
                if (found != nullptr) {
                    glTexCoordPointer(found->type + 1, GL_FLOAT, static_cast<GLsizei>(stride), vertices + found->offset);
                    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    texSets |= 1u << stage;
                } else {
                    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                    glMultiTexCoord4f(GL_TEXTURE0 + stage, 0.0f, 0.0f, 0.0f, 1.0f);
                }
            }
            glClientActiveTexture(GL_TEXTURE0);
            // Without a position array there is nothing to draw. The states sent so far agree with
            // the dirty flags, so returning here leaves nothing to undo.
            if (!arrays[0]) return D3DERR_INVALIDCALL;
        }

        if (indices != nullptr) {
            // Indices and vertices are both read from the caller's memory during the call, so the
            // caller may reuse it once Draw returns.
            glDrawElements(PrimitiveOf(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
        } else {
            glDrawArrays(PrimitiveOf(type), static_cast<GLint>(first), static_cast<GLsizei>(count));
        }
        // An attribute left enabled would be read through an old pointer by a later draw whose
        // layout does not have it.
        for (GLuint location : enabledAttribs) glDisableVertexAttribArray(location);
        return D3D_OK;
    }

    HRESULT SetConstants(uint32_t set, uint32_t start, const void* data, uint32_t count) {
        // Written with a subtraction, so that a huge count cannot wrap round: from register 250
        // there is room for 6 registers, and 7 are refused. The first test keeps the subtraction
        // from going below zero.
        if (data == nullptr || start > D3D9_REGISTER_COUNT || count > D3D9_REGISTER_COUNT - start) return D3DERR_INVALIDCALL;
        // A float or integer register is four values of 4 bytes, a boolean register a single one.
        // GL hears of the new values at the next draw.
        if (set == D3DXRS_FLOAT4) std::memcpy(m_state.floatRegisters[start], data, static_cast<size_t>(count) * 16);
        if (set == D3DXRS_INT4) std::memcpy(m_state.intRegisters[start], data, static_cast<size_t>(count) * 16);
        if (set == D3DXRS_BOOL) std::memcpy(&m_state.boolRegisters[start], data, static_cast<size_t>(count) * 4);
        return D3D_OK;
    }

    GLShared* m_shared;
    uint32_t m_adapter;
    D3DPRESENT_PARAMETERS m_params;
    D3DCAPS9 m_caps;
    // The state as the caller set it, which the Get calls answer from. GL holds a translation that
    // catches up at the next draw.
    D3D9State m_state;
    GLuint m_framebuffer = 0;
    GLuint m_samplers[D3D9_MAX_SAMPLERS] = {};
    GLuint m_white = 0;
    // These two are references of the device itself, apart from those in m_targets and m_depth, so
    // both surfaces survive being unbound.
    IDirect3DSurface9* m_backBuffer = nullptr;
    IDirect3DSurface9* m_autoDepth = nullptr;
    CGLSurface* m_windowDepth = nullptr; // the depth surface whose contents the window's buffer holds
    bool m_boundWindow = false;          // the window's framebuffer is the one drawn in
    bool m_windowRefused = false;        // since the last reset the back buffer was drawn as the window cannot
    IDirect3DSurface9* m_targets[D3D9_MAX_TARGETS] = {};
    IDirect3DSurface9* m_depth = nullptr;
    IDirect3DBaseTexture9* m_textures[D3D9_MAX_SAMPLERS] = {};
    IDirect3DShaderProgram9* m_program = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    uint32_t m_streamOffset = 0, m_streamStride = 0;
    bool m_inScene = false;
    // Each flag belongs to one Apply step, which clears it. They start out true so that the first
    // draw sends everything.
    bool m_dirtyRender = true, m_dirtyStages = true, m_dirtyTransforms = true, m_dirtyViewport = true, m_dirtyLights = true,
         m_dirtyTargets = true;
    uint32_t m_dirtySamplers = 0xFFFFu;
    // The kind of the last draw. A change of kind calls for other matrices, lights or stages
    // although no Set call marked them.
    bool m_lastPretransformed = false, m_lastLit = false, m_lastProgramStages = false;
    D3D9VertexLayout m_fvfLayout; // of m_fvfLayoutCode
    uint32_t m_fvfLayoutCode = 0;
};

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero, so 1 is an empty log.
    if (length <= 1) return "";
    std::string log(static_cast<size_t>(length), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data()) : glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    return log;
}

// The vertex text's own main runs first; half a pixel is added after it,
// as the fixed-function path does.
std::string WithHalfPixel(const char* text) {
    // The define renames the text's main, and a new main appended at the end calls it and then
    // shifts the position. The define goes behind the #version line, which GLSL wants before
    // anything else, and the #undef lets the new main keep its name. The offset is multiplied by w
    // because the divide that follows takes w out again.
    std::string src(text);
    size_t insert = 0;
    size_t version = src.find("#version");
    if (version != std::string::npos) {
        size_t eol = src.find('\n', version);
        insert = eol == std::string::npos ? src.size() : eol + 1;
    }
    src.insert(insert, "#define main kl_vertex_main\n");
    // The appended part begins with a directive, which has to start on a line of its own.
    if (src.empty() || src.back() != '\n') src += '\n';
    src += "#undef main\nuniform vec2 kl_HalfPixelOffset;\nvoid main() { kl_vertex_main(); gl_Position.xy += kl_HalfPixelOffset * gl_Position.w; }\n";
    return src;
}

HRESULT CGLDevice::CreateShaderProgram(const char* vertexText, const char* fragmentText, IDirect3DShaderProgram9** out,
                                       std::string* vertexMessages, std::string* fragmentMessages) {
    if (vertexMessages != nullptr) vertexMessages->clear();
    if (fragmentMessages != nullptr) fragmentMessages->clear();
    if (out == nullptr || vertexText == nullptr || fragmentText == nullptr) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // From here each way out on failure deletes the GL objects made so far and leaves *out null.
    // Messages are handed over on success as well, since a driver may have warnings to give.
    Use();
    std::string vertex = WithHalfPixel(vertexText);
    // Returns 0 when compiling fails, which is no valid shader name. The log is collected either
    // way.
    auto compile = [&](GLenum kind, const char* text, std::string* log) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        *log += InfoLog(shader, false);
        if (ok != GL_TRUE) {
            glDeleteShader(shader);
            return GLuint{0};
        }
        return shader;
    };
    // Appended, so that both may be one string.
    auto report = [](std::string* to, const std::string& log) {
        if (to != nullptr) *to += log;
    };
    std::string vertexLog, fragmentLog;
    GLuint vs = compile(GL_VERTEX_SHADER, vertex.c_str(), &vertexLog);
    if (vs == 0) {
        // A driver may fail without a word, and the fixed text then tells the caller that
        // something went wrong.
        report(vertexMessages, vertexLog.empty() ? "compile failed" : vertexLog);
        return E_FAIL_D3D;
    }
    report(vertexMessages, vertexLog);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, &fragmentLog);
    if (fs == 0) {
        glDeleteShader(vs);
        report(fragmentMessages, fragmentLog.empty() ? "compile failed" : fragmentLog);
        return E_FAIL_D3D;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    static const struct {
        const char* name;
        GLuint location;
    } attributes[] = {{"in_Position", ATTRIB_POSITION}, {"in_Normal", ATTRIB_NORMAL}, {"in_Colour", ATTRIB_COLOUR0},
                      {"in_Colour0", ATTRIB_COLOUR0}, {"in_Colour1", ATTRIB_COLOUR1}, {"in_TextureCoord", ATTRIB_TEXCOORD0},
                      {"in_TextureCoord0", ATTRIB_TEXCOORD0}, {"in_TextureCoord1", ATTRIB_TEXCOORD0 + 1},
                      {"in_TextureCoord2", ATTRIB_TEXCOORD0 + 2}, {"in_TextureCoord3", ATTRIB_TEXCOORD0 + 3}};
    // Locations count from the next link on, so they must be bound before it. Names the program
    // does not have are ignored, and in_Colour and in_Colour0 are two names for one location.
    for (const auto& a : attributes) glBindAttribLocation(program, a.location, a.name);
    glLinkProgram(program);
    // Attached shaders live on until their program is deleted, so their names can be given up now,
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    fragmentLog += InfoLog(program, true);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        report(fragmentMessages, fragmentLog.empty() ? "link failed" : fragmentLog);
        return E_FAIL_D3D;
    }
    report(fragmentMessages, fragmentLog);
    auto* result = new CGLProgram(m_shared, program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(program);
    // Registers are given out in the order in which GL lists the active uniforms, and one that the
    // linker removed gets none. The numbers need not follow the order of declaration, so they have
    // to be looked up in the constant table.
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        std::string n(name);
        if (n.compare(0, 3, "gl_") == 0 || n == "kl_HalfPixelOffset") continue;
        // GL names an array by its first element and gives its length in size: vec4 lights[3]
        // arrives as lights[0] with a size of 3 and takes three registers under the name lights.
        size_t bracket = n.find('[');
        if (bracket != std::string::npos) n.resize(bracket);
        const char* glsl = nullptr;
        switch (type) {
        case GL_FLOAT: glsl = "float"; break;
        case GL_FLOAT_VEC2: glsl = "vec2"; break;
        case GL_FLOAT_VEC3: glsl = "vec3"; break;
        case GL_FLOAT_VEC4: glsl = "vec4"; break;
        case GL_FLOAT_MAT2: glsl = "mat2"; break;
        case GL_FLOAT_MAT3: glsl = "mat3"; break;
        case GL_FLOAT_MAT4: glsl = "mat4"; break;
        case GL_INT: glsl = "int"; break;
        case GL_INT_VEC2: glsl = "ivec2"; break;
        case GL_INT_VEC3: glsl = "ivec3"; break;
        case GL_INT_VEC4: glsl = "ivec4"; break;
        case GL_BOOL: glsl = "bool"; break;
        case GL_SAMPLER_2D: glsl = "sampler2D"; break;
        default: break;
        }
        // A type not listed above gets neither a constant nor a location, which keeps the two
        // lists in step.
        if (glsl == nullptr || !result->AddUniform(n, glsl, bracket != std::string::npos ? static_cast<uint32_t>(size) : 0)) continue;
        GLint location = glGetUniformLocation(program, n.c_str());
        result->locations.push_back(location);
        const D3DXCONSTANT_DESC& desc = result->constants.back();
        // A sampler's register is its texture unit: the first sampler reads the texture set on
        // stage 0. This is sent once and needs the program in use, which is why glUseProgram comes
        // before the loop.
        if (desc.RegisterSet == D3DXRS_SAMPLER) glUniform1i(location, static_cast<GLint>(desc.RegisterIndex));
    }
    result->halfPixel = glGetUniformLocation(program, "kl_HalfPixelOffset");
    glUseProgram(0);
    *out = result;
    return D3D_OK;
}

// ---- the interface --------------------------------------------------------

class CGLDirect3D : public IDirect3D9Ex {
public:
    // Answers questions about adapters and makes devices. m_headless chooses between a context
    // without a window, through EGL, and one on the caller's window, through SDL.
    explicit CGLDirect3D(bool headless) : m_headless(headless) {}

    uint32_t GetAdapterCount() override {
        // Reports at least one adapter, so adapter 0 passes the checks below even where no display
        // is found.
        int32_t n = DisplaySystem_Get()->DisplayCount();
        return n > 0 ? static_cast<uint32_t>(n) : 1;
    }
    HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) override {
        if (id == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        std::memset(id, 0, sizeof(*id));
        std::snprintf(id->Driver, sizeof(id->Driver), "%s", "opengl");
        std::snprintf(id->Description, sizeof(id->Description), "%s",
                      m_headless ? "OpenGL off-screen device" : "OpenGL compatibility device");
        std::snprintf(id->DeviceName, sizeof(id->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override {
        if (mode == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        DisplaySettings s;
        // If the display system has no current mode to give, a common desktop mode takes its
        // place, so the call still succeeds.
        if (!DisplaySystem_Get()->GetCurrent(static_cast<int32_t>(adapter), &s)) s = DisplaySettings{0, 0, 1920, 1080, 32, 60};
        *mode = D3DDISPLAYMODE{static_cast<uint32_t>(s.width), static_cast<uint32_t>(s.height), static_cast<uint32_t>(s.frequency),
                               s.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        if (caps == nullptr || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // What is not filled in below reads as 0, meaning no such capability. The figures are
        // constants and not the driver's, so no context is needed to ask. The device keeps a copy
        // and checks texture sizes and target numbers against it.
        std::memset(caps, 0, sizeof(*caps));
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
        caps->RasterCaps = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
        caps->MaxTextureBlendStages = caps->MaxSimultaneousTextures = 8;
        caps->MaxActiveLights = 8;
        caps->MaxStreams = 1;
        caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
        caps->MaxVertexShaderConst = D3D9_REGISTER_COUNT;
        caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
        caps->MasterAdapterOrdinal = adapter;
        caps->NumberOfAdaptersInGroup = 1;
        caps->NumSimultaneousRTs = D3D9_MAX_TARGETS;
        return D3D_OK;
    }
    HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, int32_t, uint32_t samples, uint32_t* quality) override {
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        if (quality != nullptr) *quality = 1;
        // Says what may be asked for, not what the driver will give: a surface cuts its sample
        // count to the driver's maximum when it is made.
        return samples == 0 || samples == 2 || samples == 4 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    // Counted from 1, so that adapter 0 has a handle other than zero.
    intptr_t GetAdapterMonitor(uint32_t adapter) override { return static_cast<intptr_t>(adapter) + 1; }
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, D3DWindow window, uint32_t, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override {
        if (device == nullptr || params == nullptr || adapter >= GetAdapterCount() || params->BackBufferWidth == 0 ||
            params->BackBufferHeight == 0) {
            return D3DERR_INVALIDCALL;
        }
        *device = nullptr;
        // Comes with one reference, held by this method. Until a context is in place it is simply
        // deleted; after that Release is enough, as the destructor takes the context with it.
        auto* shared = new GLShared();
        shared->headless = m_headless;
        if (m_headless) {
            auto context = std::make_unique<CEGLContext>();
            if (!context->Create()) {
                delete shared;
                return D3DERR_NOTAVAILABLE;
            }
            shared->context = std::move(context);
        } else {
            // A window named in the parameters goes before the one passed as an argument.
            D3DWindow target = params->hDeviceWindow != nullptr ? params->hDeviceWindow : window;
            auto context = std::make_unique<CSDLContext>();
            if (target == nullptr || !context->Create(static_cast<SDL_Window*>(target))) {
                delete shared;
                return D3DERR_NOTAVAILABLE;
            }
            shared->context = std::move(context);
        }
        // Create has made the context current but recorded nothing, so this is noted by hand
        // before resources call Use.
        g_current = shared->context.get();
        const char* extensions = nullptr;
        GLint major = 0, minor = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        // Part of OpenGL since 4.5. On an older version the extensions are searched by index, one
        // name at a time, until it is found.
        bool clipControl = major > 4 || (major == 4 && minor >= 5);
        if (!clipControl) {
            GLint n = 0;
            glGetIntegerv(GL_NUM_EXTENSIONS, &n);
            for (GLint i = 0; i < n && !clipControl; ++i) {
                extensions = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
                clipControl = extensions != nullptr && std::strcmp(extensions, "GL_ARB_clip_control") == 0;
            }
        }
        if (!clipControl) {
            // Without clip control targets could not be kept top-down as the engine draws them.
            shared->Release();
            return D3DERR_NOTAVAILABLE;
        }
        glGetIntegerv(GL_MAX_SAMPLES, &shared->maxSamples);
        if (!m_headless) {
            auto bits = [](GLenum attachment, GLenum size) {
                GLint n = 0;
                glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &n);
                return n;
            };
            // Framebuffer 0 must be bound to be measured. Unless the sizes are exactly these,
            // windowFits stays false, and each frame is drawn off-screen and copied into the
            // window by Present.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            shared->windowFits = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) == 8 &&
                                 bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) == 8 &&
                                 bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) == 8 &&
                                 bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE) == 8 &&
                                 bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE) == 24 &&
                                 bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE) == 8;
        }
        D3DCAPS9 caps;
        GetDeviceCaps(adapter, type, &caps);
        auto* created = new CGLDevice(shared, adapter, *params, caps);
        shared->Release(); // the device and its resources hold it now
        *device = created;
        return D3D_OK;
    }

private:
    bool m_headless;
};

} // namespace

IDirect3D9* D3D9_CreateGLInterface(bool headless, bool) {
    // Without an off-screen display no device could be made, so the caller gets null here already.
    // Display remembers its answer, so the later use in Create does not search again.
    if (headless && CEGLContext::Display() == EGL_NO_DISPLAY) return nullptr;
    return new CGLDirect3D(headless);
}
