#!/usr/bin/env bash
# Builds the native libraries the game links for arm64-v8a with the Android NDK, into one prefix with
# pkg-config files (the game's CMake finds its libraries through pkg-config, on the phone as on Debian).
#   ANDROID_NDK_HOME=/path/to/ndk/26.1.10909125 android/build-deps.sh
# Sources come once into android/third_party/ as Debian 12's source packages (`apt-get source`, which checks
# them against the archive's signed lists; the machine needs a deb-src line for bookworm), so the phone
# links the versions the desktop and the ARM64 build were tested with. Needs cmake, ninja, meson, perl.
set -euo pipefail
cd "$(dirname "$0")"
: "${ANDROID_NDK_HOME:?set ANDROID_NDK_HOME to the NDK (26.1.10909125)}"
api=24
abi=arm64-v8a
third=$PWD/third_party
prefix=$third/prefix-$abi
mkdir -p "$third" "$prefix"
toolchain=$ANDROID_NDK_HOME/build/cmake/android.toolchain.cmake
bin=$ANDROID_NDK_HOME/toolchains/llvm/prebuilt/linux-x86_64/bin
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig

fetch() {  # fetch NAME SOURCE-PACKAGE: the checked Debian source of the package, unpacked as third_party/NAME
  [ -d "$third/$1" ] && return
  local before after
  before=$(ls "$third")
  (cd "$third" && apt-get source -qq "$2")
  after=$(comm -13 <(echo "$before") <(ls "$third") | while read -r f; do [ -d "$third/$f" ] && echo "$f"; done)
  mv "$third/$after" "$third/$1"
}
cmake_build() {  # cmake_build SOURCE-DIR [options...]
  local src=$1; shift
  cmake -S "$src" -B "$src/build-$abi" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DANDROID_ABI=$abi \
    -DANDROID_PLATFORM=android-$api -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@"
  cmake --build "$src/build-$abi" && cmake --install "$src/build-$abi"
}

fetch SDL2-2.26.5 libsdl2
cmake_build "$third/SDL2-2.26.5" -DSDL_STATIC=OFF -DSDL_TEST=OFF
fetch SDL2_mixer libsdl2-mixer
cmake_build "$third/SDL2_mixer" -DSDL2MIXER_VENDORED=ON -DSDL2MIXER_MP3_MINIMP3=ON -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_SAMPLES=OFF
fetch freetype freetype
cmake_build "$third/freetype" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON
fetch bullet bullet
cmake_build "$third/bullet" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF
fetch libzip libzip
cmake_build "$third/libzip" -DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
  -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
fetch openssl openssl
if [ ! -f "$prefix/lib/libcrypto.a" ]; then
  (cd "$third/openssl" && PATH=$bin:$PATH ./Configure android-arm64 -D__ANDROID_API__=$api no-shared \
     no-tests --prefix="$prefix" --libdir=lib && PATH=$bin:$PATH make -j"$(nproc)" && make install_sw)
fi
fetch curl curl
cmake_build "$third/curl" -DBUILD_SHARED_LIBS=OFF -DCURL_USE_OPENSSL=ON -DBUILD_CURL_EXE=OFF \
  -DBUILD_TESTING=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF
fetch libepoxy libepoxy
if [ ! -f "$prefix/lib/pkgconfig/epoxy.pc" ]; then
  cat > "$third/android-$abi.cross" <<CROSS
[binaries]
c = '$bin/aarch64-linux-android$api-clang'
cpp = '$bin/aarch64-linux-android$api-clang++'
ar = '$bin/llvm-ar'
strip = '$bin/llvm-strip'
[host_machine]
system = 'android'
cpu_family = 'aarch64'
cpu = 'aarch64'
endian = 'little'
CROSS
  meson setup "$third/libepoxy/build-$abi" "$third/libepoxy" --cross-file "$third/android-$abi.cross" \
    --prefix "$prefix" --libdir lib -Ddefault_library=static -Dglx=no -Dx11=false -Degl=yes -Dtests=false
  meson install -C "$third/libepoxy/build-$abi"
fi
fetch json nlohmann-json3
cmake_build "$third/json" -DJSON_BuildTests=OFF
fetch stb libstb
mkdir -p "$prefix/include/stb" "$prefix/lib/pkgconfig"
cp "$third"/stb/stb_image*.h "$prefix/include/stb/"
printf 'prefix=%s\nincludedir=${prefix}/include/stb\n\nName: stb\nDescription: single-file image libraries\nVersion: 0\nCflags: -I${includedir}\n' \
  "$prefix" > "$prefix/lib/pkgconfig/stb.pc"
echo "native libraries for $abi in $prefix"
