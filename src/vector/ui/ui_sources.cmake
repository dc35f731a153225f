# The engine's display control lives in the application library because it needs Qt Quick;
# the engine library itself stays on Core and Gui. Paths relative to src/.
set(TOVIKA_VECTOR_UI_SOURCES
)
