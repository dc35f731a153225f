# Sources of the data layer and the package installer, relative to src/.
set(TOVIKA_DANI_SOURCES
)
