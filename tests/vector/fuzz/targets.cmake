# The fuzz targets; tools/fuzz.sh runs every one listed in FUZZ_TARGETS below.
tovika_fuzz_target(fuzz_svg_parser)
