# The hardening Debian builds its packages with (`dpkg-buildflags`, plus bind-now), in every
# build but the sanitizer one: its run-time checks take that part there, and fortified string
# functions hide errors from them. _FORTIFY_SOURCE needs optimisation, so only optimised builds
# get it; it replaces a level the compiler sets by itself (a redefinition would be an error
# under -Werror), but not one in the distributor's CXXFLAGS.
if(TESTDISKSPEED_SANITIZE)
    return()
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_options(
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro,-z,now)
