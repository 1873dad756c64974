// The shared library's own translation unit. Loading does nothing beyond constructing the
// library state on first use; unloading releases (and wipes) the scratch buffers.
