# The Debian package (scripts/package.sh runs cpack -G DEB on a Release tree configured with the
# /usr prefix). Its dependencies come from dpkg-shlibdeps over the two programs.

set(CPACK_PACKAGE_NAME pollinet)
set(CPACK_PACKAGE_VENDOR "Kelpmar")
set(CPACK_PACKAGE_CONTACT "Pollinet maintainers <maintainers@pollinet.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send HTTP requests in bulk and keep what comes back")
set(CPACK_PACKAGE_DESCRIPTION
  "Pollinet keeps a list of URL items (a URL, up to ten key/value parameters,
an optional regular expression) and requests every item, one after another
or on a pool of workers, with the chosen method, user agent, headers,
cookies, rotating HTTP and SOCKS proxies, time-outs and delay. Each response
is reduced by XPath and a regular expression and saved, appended, shown or
dropped.
.
The package holds the desktop program pollinet and the headless runner
pollinet-run, which runs a URL list from scripts, in shards over many
machines and resumably, with JSON lines for each item.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.pollinet.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Directories 0755 and files 0644 in the control archive, as dpkg-deb expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
