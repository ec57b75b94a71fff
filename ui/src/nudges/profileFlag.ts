// A profile's on/off setting as the reminders read it: true or 1 is on, any other stored value
// off, and an unset one (undefined or null) its default.

export const profileFlag = (v: unknown, fallback: boolean) => (v === undefined || v === null ? fallback : v === true || v === 1);
