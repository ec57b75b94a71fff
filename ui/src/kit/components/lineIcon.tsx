// One line icon drawn the interface's way: a 24 × 24 shape of the line-icon set
// stroked in the text's colour, hidden from assistive technology unless labelled.
// The tracker window imports each shape it draws and draws it through `LineIcon`,
// so its first frame loads those few shapes and not the whole named set (icons.tsx).
import type { ComponentType, SVGProps } from 'react';

export type LineShape = ComponentType<SVGProps<SVGSVGElement> & { size?: number | string; strokeWidth?: number | string }>;

export type LineIconProps = Omit<SVGProps<SVGSVGElement>, 'name'> & {
  size?: number;
  strokeWidth?: number;
};

export function LineIcon({ shape: Shape, size = 20, width, height, strokeWidth = 1.8, ...rest }: LineIconProps & { shape: LineShape }) {
  const labelled = Boolean(rest['aria-label'] || rest['aria-labelledby']);
  const w = width ?? size;
  return (
    <Shape
      width={w}
      height={height ?? w}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden={labelled ? undefined : true}
      focusable="false"
      {...rest}
    />
  );
}
