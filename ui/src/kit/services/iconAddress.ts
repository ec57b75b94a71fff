// Where an application's extracted icon file is read: the shell's icon scheme serves the
// icons folder under this root, one PNG a key.
export const ICON_SCHEME_ROOT = 'vantory-icon://localhost/';

export const iconFileAddress = (iconKey: string) => `${ICON_SCHEME_ROOT}${encodeURIComponent(iconKey)}.png`;
