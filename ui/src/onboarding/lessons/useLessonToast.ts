// A lesson widget's toast: it lasts 2,800 ms, and is held while `held` is true.
import { useCallback, useEffect, useRef, useState } from 'react';

export const TOAST_MS = 2_800;

export function useLessonToast(held = false) {
  const [toast, setToast] = useState<{ text: string; at: number } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => {
    if (!toast || held) return;
    timer.current = setTimeout(() => setToast(null), TOAST_MS);
    return () => {
      if (timer.current) clearTimeout(timer.current);
    };
  }, [toast, held]);
  const show = useCallback((text: string) => setToast({ text, at: Date.now() }), []);
  return { text: toast?.text ?? null, show };
}
